#include "core/typed_numbers.h"

#include <gtest/gtest.h>

using namespace gavelry;
using core::Money;
using core::typed_amount;
using core::typed_item_number;
using core::typed_whole_number;
using core::whole_number_beyond;

namespace {

std::string described(const QLocale& locale, const QString& text)
{
    QString escaped;
    for (const QChar c : text)
        escaped += c.unicode() < 0x7F ? QString(c) : QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return (locale.bcp47Name() + QLatin1Char(' ') + locale.name() + QStringLiteral(" \"") + escaped + QLatin1Char('"')).toStdString();
}

}

// Every locale Qt knows: what the program shows of an amount, in the currency
// form and in the number form, reads back as that amount; mistyped text is
// refused.
TEST(TypedNumbers, WhatTheProgramShowsReadsBackAndMistypedTextIsRefusedInEveryLocale)
{
    const qint64 amounts[] = {0, 500, 123400, 12345600, 12345678900, -12345600, -500};
    const char* const mistyped[] = {"12,3x", "abc", "1.2.3", "--5", "", "-", "12 3x", "1,2,3"};
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales) {
        for (const qint64 units : amounts) {
            const Money amount = Money::from_units(units);
            for (const QString& shown : {amount.to_currency_string(locale), amount.to_number_string(locale)}) {
                const auto read = typed_amount(shown, locale);
                ASSERT_TRUE(read.has_value()) << described(locale, shown);
                EXPECT_EQ(read->units(), units) << described(locale, shown);
            }
        }
        // Whole numbers as the locale writes them.
        for (const qint64 n : {1LL, 1000LL, 2147483647LL}) {
            const QString shown = locale.toString(n);
            EXPECT_EQ(typed_whole_number(shown, locale, 1, 2147483647), n) << described(locale, shown);
        }
        for (const char* text : mistyped) {
            EXPECT_FALSE(typed_amount(QString::fromLatin1(text), locale)) << described(locale, QLatin1String(text));
            EXPECT_FALSE(typed_whole_number(QString::fromLatin1(text), locale, -1000, 1000)) << described(locale, QLatin1String(text));
        }
    }
}

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);
const QLocale ch(QLocale::German, QLocale::Switzerland);
const QLocale fr(QLocale::French, QLocale::France);
const QLocale in(QLocale::English, QLocale::India);
const QLocale es(QLocale::Spanish, QLocale::Spain);

struct Typed {
    const QLocale& locale;
    const char* text;
    // nullptr: no amount.
    const char* exact;
};

}

// What a seller types, in their locale: the locale's forms, then a plain decimal with a point.
TEST(TypedNumbers, TheLocaleFormsThenThePlainFormElseNoAmount)
{
    const Typed cases[] = {
        {us, "12.50", "12.50"},
        {us, "1,500.00", "1500.00"},
        {us, "$1,234.56", "1234.56"},
        {us, "-$0.99", "-0.99"},
        {us, "($3.25)", "-3.25"},
        {us, "USD 4.00", "4.00"},
        {us, " 295 ", "295.00"},
        {us, ".75", "0.75"},
        {us, "12.", "12.00"},
        {us, "8.875", "8.875"},
        {us, "0.00005", "0.00"},
        {us, "0.00015", "0.0002"},
        {de, "1.234,56", "1234.56"},
        {de, "12,50", "12.50"},
        {de, "4,90 €", "4.90"},
        {de, "-4,90\u00A0€", "-4.90"},
        {de, "2,5", "2.50"},
        // A point with no group of three after it is the plain form's point.
        {de, "12.50", "12.50"},
        {ch, "1’234.50", "1234.50"},
        {ch, "1'234.50", "1234.50"},
        {ch, "CHF 1'234.50", "1234.50"},
        // The locale's own mark, or any blank typed for it.
        {fr, "1\u202F234,56\u00A0€", "1234.56"},
        {fr, "1 234,56 €", "1234.56"},
        {fr, "1\u00A0234\u00A0567,89", "1234567.89"},
        {fr, "(1\u202F234,56\u00A0€)", "-1234.56"},
        {fr, "1234,56€", "1234.56"},
        // Lakhs and crores, and threes.
        {in, "₹12,34,567.89", "1234567.89"},
        {in, "1,234,567.89", "1234567.89"},
        // Spain writes 1234 and 10.000; both groupings read.
        {es, "1234,50", "1234.50"},
        {es, "1.234,50", "1234.50"},
        {es, "1234.567,00 €", "1234567.00"},
        // Letters, two decimal marks, another locale's grouping, a sign twice,
        // a currency sign in the middle or twice, a mark at an end.
        {us, "15O.00", nullptr},
        {us, "29S.00", nullptr},
        {us, "12.34.56", nullptr},
        {us, "1.234,50", nullptr},
        {us, "12,5", nullptr},
        {us, "1,2345.00", nullptr},
        {us, ",123.00", nullptr},
        {us, "123,.00", nullptr},
        {us, "1,000,", nullptr},
        {us, "-($5)", nullptr},
        {us, "12$50", nullptr},
        {us, "$5$", nullptr},
        {us, "5 -", "-5.00"},
        {us, "+-5", nullptr},
        {us, ".", nullptr},
        {de, "1,234.50", nullptr},
        {de, "12,34,5", nullptr},
        {de, "1.2.3", nullptr},
        {fr, "1.234,56", nullptr},
        {fr, "1 2 3", nullptr},
        {in, "1,23,4567.00", nullptr},
        {es, "12345.678,00", nullptr},
        {us, "", nullptr},
        {us, "   ", nullptr},
        {us, "-", nullptr},
        {us, "$", nullptr},
        {us, "1,2,3", nullptr},
        // Bigger than the book holds.
        {us, "922,337,203,685,477.5808", nullptr},
        {us, "99999999999999999999999", nullptr},
    };
    for (const Typed& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto amount = typed_amount(text, c.locale);
        if (!c.exact) {
            EXPECT_FALSE(amount) << described(c.locale, text);
            continue;
        }
        ASSERT_TRUE(amount) << described(c.locale, text);
        EXPECT_EQ(amount->to_exact_plain().toStdString(), c.exact) << described(c.locale, text);
    }
    // The largest amount the book holds, as the locale writes it.
    EXPECT_EQ(typed_amount(u"922,337,203,685,477.5807", us), Money::from_units(std::numeric_limits<qint64>::max()));
}

TEST(TypedNumbers, AWholeNumberIsOneWithinItsBoundsAndNoFraction)
{
    EXPECT_EQ(typed_whole_number(u"3", us, 1, 2147483647), 3);
    EXPECT_EQ(typed_whole_number(u"1,000", us, 1, 2147483647), 1000);
    EXPECT_EQ(typed_whole_number(u"1.000", de, 1, 2147483647), 1000);
    EXPECT_EQ(typed_whole_number(u"2,00", de, 1, 2147483647), 2);
    EXPECT_EQ(typed_whole_number(u"2147483647", us, 1, 2147483647), 2147483647);
    EXPECT_EQ(typed_whole_number(u"-8", us, -23, 23), -8);
    EXPECT_EQ(typed_whole_number(u"\u22128", QLocale(QLocale::Swedish, QLocale::Sweden), -23, 23), -8);
    for (const char* bad : {"0", "-2", "2.5", "2.00001", "3000000000", "2147483648", "two", "", "99999999999999999999"})
        EXPECT_FALSE(typed_whole_number(QString::fromLatin1(bad), us, 1, 2147483647)) << bad;
}

// A whole number beyond the bounds is told them in the locale's form; any
// other text is told nothing here.
TEST(TypedNumbers, AWholeNumberBeyondItsBoundsIsToldThem)
{
    struct Case {
        const char* text;
        const QLocale& locale;
        const char* told;
    };
    const Case cases[] = {
        {"99999999999", us, "from 0 to 2,147,483,647"},
        {"99999999999999999999", us, "from 0 to 2,147,483,647"},
        {"-1", us, "from 0 to 2,147,483,647"},
        {"3.000.000.000", de, "from 0 to 2.147.483.647"},
        {"2147483647", us, ""},
        {"0", us, ""},
        {"2.5", us, ""},
        {"abc", us, ""},
        {"", us, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(whole_number_beyond(QString::fromLatin1(c.text), c.locale, 0, 2147483647), QLatin1String(c.told)) << c.text;
}

// An eBay item number is its digits: blanks around them go, an empty text is
// no number yet; a sign, a group, a letter, another script's digits or more
// digits than eBay gives make it none.
TEST(TypedNumbers, AnItemNumberIsDigitsOnly)
{
    EXPECT_EQ(typed_item_number(u"110588213460"), QStringLiteral("110588213460"));
    EXPECT_EQ(typed_item_number(u"  110588213460 "), QStringLiteral("110588213460"));
    EXPECT_EQ(typed_item_number(u"1234567890123456789"), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(typed_item_number(u""), QString());
    EXPECT_EQ(typed_item_number(u"   "), QString());
    for (const QString& bad : {QStringLiteral("11058821346O"), QStringLiteral("-110588213460"), QStringLiteral("+1"),
                              QStringLiteral("110,588,213,460"), QStringLiteral("110 588 213 460"), QStringLiteral("1.5"),
                              QStringLiteral("12345678901234567890"), QString::fromUtf16(u"\u0661\u0662\u0663"),
                              QString::fromUtf16(u"\uFF11\uFF12\uFF13")})
        EXPECT_FALSE(typed_item_number(bad)) << bad.toStdString();
}
