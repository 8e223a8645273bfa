/*
 * Checks two XML text helpers. cdata_section must keep any value intact inside CDATA by splitting
 * each end marker across two sections. xml_characters must drop every character XML 1.0 cannot
 * carry, while keeping tabs, line ends and any valid Unicode. Each case is then written two ways,
 * through xml_element and as a hand-built CDATA element, and read back with Qt's stream reader,
 * which must report no error and the kept text.
 */
#include "ebayapi/xml_text.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace gavelry;

TEST(XmlText, CdataSectionSplitsEveryEndMarker)
{
    // The ]] stays at the end of one section and > opens the next, so a reader joins them back
    // into a]]>b; two markers give three sections.
    EXPECT_EQ(ebayapi::cdata_section(u"a]]>b"), "<![CDATA[a]]]]><![CDATA[>b]]>");
    EXPECT_EQ(ebayapi::cdata_section(u"]]>]]>"), "<![CDATA[]]]]><![CDATA[>]]]]><![CDATA[>]]>");
    EXPECT_EQ(ebayapi::cdata_section(u""), "<![CDATA[]]>");
}

TEST(XmlText, CharactersXmlCannotCarryAreLeftOutOfEveryValue)
{
    // A high and a low surrogate kept apart by other text, so neither forms a pair and both must
    // go.
    const QString high = QString(QChar(0xD83D));
    const QString low = QString(QChar(0xDE00));
    struct Case {
        const char* name;
        QString value;
        QString kept;
    };
    // The last case shows that dropping comes before splitting: once the control character is
    // gone, ]]> appears and must still be split.
    const std::vector<Case> cases = {
        {"control characters", QStringLiteral("lamp\x01 front\x1f\x0b\x0c.jpg"), QStringLiteral("lamp front.jpg")},
        {"tab and line ends stay", QStringLiteral("a\tb\r\nc"), QStringLiteral("a\tb\r\nc")},
        {"umlauts, euro and an emoji stay", QStringLiteral("Köln 6,90 € 😀"), QStringLiteral("Köln 6,90 € 😀")},
        {"lone surrogates", QStringLiteral("x") + high + QStringLiteral("y") + low, QStringLiteral("xy")},
        {"U+FFFE and U+FFFF", QStringLiteral("a") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("b"), QStringLiteral("ab")},
        {"a section end behind a control character", QStringLiteral("]]\x01>"), QStringLiteral("]]>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ebayapi::xml_characters(c.value), c.kept);
        // Whatever the value held, the element and the section read back as the kept text.
        for (const QString& element : {ebayapi::xml_element(u"PictureName", c.value),
                                       QStringLiteral("<PictureName>") + ebayapi::cdata_section(c.value) + QStringLiteral("</PictureName>")}) {
            // Qt's reader refuses any character XML 1.0 forbids.
            QXmlStreamReader reader(element.toUtf8());
            // Text from every Characters token is joined, so adjacent CDATA sections read back as
            // one string.
            QString text;
            while (!reader.atEnd())
                if (reader.readNext() == QXmlStreamReader::Characters)
                    text += reader.text();
            EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << ": " << element.toStdString();
            EXPECT_EQ(text, QString(c.kept).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))); // as XML reads line ends
        }
    }
}
