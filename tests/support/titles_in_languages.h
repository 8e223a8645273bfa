#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

namespace gavelry::test {

// Listing titles as sellers in several languages write them. Two runs of
// thirty lots differ only by their lot number, every other lot in lower
// case; six single titles begin with an accented or a late letter.
namespace titles {

inline QStringList lots(const char* upper, const char* lower)
{
    QStringList out;
    for (int lot = 1; lot <= 30; ++lot)
        out << QString::fromUtf8(lot % 2 ? lower : upper).arg(lot, 2, 10, QLatin1Char('0'));
    return out;
}
inline QStringList brass_lots()
{
    return lots("Brass ship's bell with bracket, 8 inch, marked HMS Ajax, polished, lot %1",
                "brass ship's bell with bracket, 8 inch, marked HMS Ajax, polished, lot %1");
}
inline QStringList victorian_lots()
{
    return lots("Victorian mahogany writing slope, brass bound, fitted interior, with key, lot %1",
                "victorian mahogany writing slope, brass bound, fitted interior, with key, lot %1");
}
inline const QString ecole = QStringLiteral("École de Paris lithograph, signed and numbered 12/150, framed, 45 x 60 cm, c. 1960");
inline const QString earrings = QStringLiteral("Örhängen i sterlingsilver med bärnsten, svenskt hantverk, 1970-tal, stämplade");
inline const QString lexicon = QStringLiteral("überarbeitete Ausgabe: Brockhaus Konversations-Lexikon, 16 Bände, Halbleder, 1908");
inline const QString trunk = QStringLiteral("Übersee-Schrankkoffer von Moritz Mädler, Leipzig, um 1920, mit Bügeln und Schubladen");
inline const QString rug = QStringLiteral("Wool tartan travel rug, Scottish, 150 x 180 cm, fringed edges, excellent condition");
inline const QString vase = QStringLiteral("Zebra-striped Murano glass vase, hand-blown, 28 cm tall, maker's label, no chips");

// Every title, in the order a seller might have listed them.
inline QStringList all()
{
    QStringList out{vase, trunk, rug};
    out << victorian_lots() << ecole << lexicon << brass_lots() << earrings;
    return out;
}

}

// A desktop language and the titles in its alphabetical order: Ü and Ö
// with U and O in English, German and French; in Swedish Ü with Y and Ö
// after Z. Case never parts two titles (ü with Ü, "brass" with "Brass").
struct TitleLanguage {
    const char* locale;
    QStringList ascending;
    // The titles before "Wool" in that order.
    qsizetype before_wool;
};

inline std::vector<TitleLanguage> title_languages()
{
    using namespace titles;
    QStringList with_u = brass_lots();
    with_u << ecole << earrings << lexicon << trunk << victorian_lots() << rug << vase;
    QStringList swedish = brass_lots();
    swedish << ecole << victorian_lots() << rug << lexicon << trunk << vase << earrings;
    return {
        {"en_GB", with_u, 64},
        {"de_DE", with_u, 64},
        {"fr_FR", with_u, 64},
        {"sv_SE", swedish, 61},
    };
}

inline QStringList reversed(QStringList list)
{
    std::reverse(list.begin(), list.end());
    return list;
}

// The desktop's language for what the test opens after it (every connection
// to the book takes its text order from it), the one before restored after.
class DesktopLanguage {
public:
    explicit DesktopLanguage(const char* locale) : before_(QLocale()) { QLocale::setDefault(QLocale(QString::fromLatin1(locale))); }
    ~DesktopLanguage() { QLocale::setDefault(before_); }
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

private:
    QLocale before_;
};

// A fixture's first base: the desktop's language is set before the book
// opens, since each connection takes its text order then.
class DesktopFirst {
protected:
    explicit DesktopFirst(const char* locale) : language(locale) {}
    DesktopLanguage language;
};

}
