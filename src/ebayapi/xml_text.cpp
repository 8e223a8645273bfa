/*
 * Builds text for XML requests. xml_characters drops each UTF-16 unit that cannot start an XML 1.0
 * character, and xml_escape, xml_element and cdata_section all pass their value through it first.
 * The two name predicates test code points against the XML 1.0 name character ranges.
 */
#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

namespace {

// Whether the UTF-16 unit at i starts a character XML 1.0 can carry, and how
// many units that character takes (0 when it cannot be carried).
qsizetype xml_char_at(QStringView value, qsizetype i)
{
    const char16_t c = value[i].unicode();
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D ? 1 : 0;
    // A high surrogate counts only with a low surrogate right after it, and the pair then takes
    // two units: U+1F600 as D83D DE00 gives 2.
    if (QChar::isHighSurrogate(c))
        return i + 1 < value.size() && QChar::isLowSurrogate(value[i + 1].unicode()) ? 2 : 0;
    if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
        return 0;
    return 1;
}

}

QString xml_characters(QStringView value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size();) {
        const qsizetype n = xml_char_at(value, i);
        // An unusable unit is dropped alone, so a high surrogate followed by an ordinary character
        // loses only the surrogate and keeps the next character.
        if (n == 0) {
            ++i;
            continue;
        }
        out += value.sliced(i, n);
        i += n;
    }
    return out;
}

QString xml_escape(QStringView value)
{
    QString out;
    out.reserve(value.size());
    // Escaping one UTF-16 unit at a time is enough because each of the five escaped characters is
    // a single unit, and surrogate halves fall to the default branch unchanged.
    for (QChar c : xml_characters(value)) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

QString xml_element(QStringView name, QStringView value)
{
    QString out;
    out.reserve(name.size() * 2 + value.size() + 5);
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    out += xml_escape(value);
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
    return out;
}

QString cdata_section(QStringView value)
{
    QString text = xml_characters(value);
    // For example a]]>b becomes <![CDATA[a]]]]><![CDATA[>b]]>: the first section ends after a]],
    // and the > opens the second section.
    text.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    return QStringLiteral("<![CDATA[") + text + QStringLiteral("]]>");
}

bool is_xml_name_start(char32_t c)
{
    return c == ':' || c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
           (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) ||
           (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool is_xml_name_char(char32_t c)
{
    return is_xml_name_start(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 || (c >= 0x300 && c <= 0x36F) ||
           (c >= 0x203F && c <= 0x2040);
}

}
