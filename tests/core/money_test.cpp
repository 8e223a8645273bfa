/*
 * Tests the fixed-point Money type and the typed_amount parser for exact sums, locale formatting
 * and the edges of the 64-bit range. Amounts are held as integer units of one ten-thousandth, so
 * 3.50 is 35000 units and one cent is 100 units. plus and times return an empty optional when the
 * result would overflow, while the operators throw std::overflow_error. The formatted text is
 * checked against fixed strings and also against QLocale's own double formatting in every locale
 * Qt knows.
 */
#include "core/money.h"
#include "core/typed_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string_view>

using gavelry::core::Money;

TEST(Money, SumsAreExactAndFormatPerLocale)
{
    // 200000.00 plus 62143.99 is 262143.99, which at four decimal places is 2621439900 units.
    const Money total = *Money::parse_plain(u"200000.00") + *Money::parse_plain(u"62143.99");
    EXPECT_EQ(total.units(), 2621439900);
    EXPECT_EQ(total.to_number_string(QLocale(QLocale::English, QLocale::UnitedStates)), "262,143.99");
    EXPECT_EQ(total.to_currency_string(QLocale(QLocale::English, QLocale::UnitedStates)), "$262,143.99");
    EXPECT_EQ(total.to_plain(), "262143.99");
    // A default Money is zero. Adding 0.10 a thousand times must land exactly on 100.00 (10000
    // cents), which repeated double addition would miss.
    Money cents;
    for (int i = 0; i < 1000; ++i)
        cents += *Money::parse_plain(u"0.10");
    EXPECT_EQ(cents, Money::from_cents(10000));
}

TEST(Money, ParsesWhatUsersAndEbayWrite)
{
    struct Case {
        const char* text;
        QLocale locale;
        qint64 units;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // Each case gives the text, its locale and the units expected. Half a unit rounds to the even
    // neighbour: 0.00005 is half a unit and goes to 0, while 0.00015 is one and a half units and
    // goes to 2. In the German case the dot groups digits and the comma is the decimal point.
    const std::vector<Case> cases = {
        {"3.50", us, 35000}, {"$1,234.56", us, 12345600}, {"-4.5", us, 45000 * -1}, {"1.234,56", de, 12345600},
        {"0.00005", us, 0},  {"0.00015", us, 2},           {"12", us, 120000},
    };
    for (const auto& c : cases) {
        const auto m = gavelry::core::typed_amount(QString::fromUtf8(c.text), c.locale);
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
    // Text with no digits and empty text both give no value. parse_plain also refuses a second
    // decimal point instead of stopping at it.
    EXPECT_FALSE(gavelry::core::typed_amount(u"abc", us).has_value());
    EXPECT_FALSE(gavelry::core::typed_amount(u"", us).has_value());
    EXPECT_FALSE(Money::parse_plain(u"1.2.3").has_value());
}

TEST(Money, NullFieldReadsAsZero)
{
    // A database NULL reads as zero, and a stored integer is taken as units, so 45000 shows as
    // 4.50.
    EXPECT_TRUE(Money::from_db(QVariant()).is_zero());
    EXPECT_EQ(Money::from_db(QVariant(qint64(45000))).to_plain(), "4.50");
}

TEST(Money, ProductsAndSumsBeyondTheRangeAreRefusedNotWrapped)
{
    // This price is about a ten-thousandth of the range, so a factor of 400000 in either sign
    // passes the qint64 limit.
    const Money price = *Money::parse_plain(u"92233720368547.00");
    EXPECT_FALSE(price.times(400000).has_value());
    EXPECT_FALSE(price.times(-400000).has_value());
    EXPECT_EQ(price.times(1), price);
    EXPECT_EQ(Money::from_cents(250).times(3), Money::from_cents(750));
    const Money most = Money::from_units(std::numeric_limits<qint64>::max());
    EXPECT_FALSE(most.plus(Money::from_units(1)).has_value());
    EXPECT_EQ(most.plus(Money::from_units(-1)), Money::from_units(std::numeric_limits<qint64>::max() - 1));
    EXPECT_THROW(price * 400000, std::overflow_error);
    EXPECT_THROW(most + Money::from_units(1), std::overflow_error);
    // Negating the smallest qint64, which has no positive counterpart, also throws.
    EXPECT_THROW(-Money::from_units(std::numeric_limits<qint64>::min()), std::overflow_error);
    Money sum = most;
    // A throwing += leaves its left side unchanged, so sum still equals most afterwards.
    EXPECT_THROW(sum += Money::from_units(1), std::overflow_error);
    EXPECT_EQ(sum, most);
}

TEST(Money, DoublesBeyondTheRangeAreHeldAtItsEnds)
{
    // Out-of-range doubles are clamped to the qint64 ends instead of wrapping, NaN reads as zero,
    // and from_db sends a double field through the same clamp.
    EXPECT_EQ(Money::from_double(1e300).units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Money::from_double(-1e300).units(), std::numeric_limits<qint64>::min());
    EXPECT_TRUE(Money::from_double(std::nan("")).is_zero());
    EXPECT_EQ(Money::from_db(QVariant(1e300)).units(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(Money::from_double(2.5).units(), 25000);
}

TEST(Money, TheLargestAmountParsesAndOneDigitMoreIsRefused)
{
    const Money most = Money::from_units(std::numeric_limits<qint64>::max());
    EXPECT_EQ(Money::parse_plain(u"922337203685477.5807"), most);
    EXPECT_EQ(Money::parse_plain(u"-922337203685477.5807"), -most);
    EXPECT_FALSE(Money::parse_plain(u"922337203685477.5808").has_value());
    // 5807.5 ten-thousandths rounds to 5808, one past the largest unit count, so this is refused
    // even though its text looks within range.
    EXPECT_FALSE(Money::parse_plain(u"922337203685477.58075").has_value()) << "rounds up past the end";
    // Sixteen integer digits are more than the fifteen that the range allows.
    EXPECT_FALSE(Money::parse_plain(u"9223372036854770").has_value());
    EXPECT_FALSE(Money::parse_plain(u"99999999999999999999999").has_value());
    // What the program writes of the largest amount reads back.
    EXPECT_TRUE(Money::parse_plain(most.to_plain()).has_value());
    // A long run of group separators reads as the number it spells, when the
    // groups are the locale's.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // Four groups of ",000" spell 1,000,000,000,000.5, which is 10000000000005000 units. Groups of
    // one digit do not follow the locale's grouping by three, so that text is refused.
    EXPECT_EQ(gavelry::core::typed_amount(QStringLiteral("1") + QStringLiteral(",000").repeated(4) + QStringLiteral(".5"), us)->units(),
              10000000000005000);
    EXPECT_FALSE(gavelry::core::typed_amount(QStringLiteral("1") + QStringLiteral(",0").repeated(5) + QStringLiteral(".5"), us));
}

TEST(Money, ShownSumsAreHeldAtTheEndsOfTheRange)
{
    const Money most = Money::from_units(std::numeric_limits<qint64>::max());
    const Money least = Money::from_units(std::numeric_limits<qint64>::min());
    // clamped_plus stops at the range ends instead of refusing. Inside the range it is an ordinary
    // sum: 1.50 minus 0.50 is 1.00.
    EXPECT_EQ(most.clamped_plus(Money::from_cents(1)), most);
    EXPECT_EQ(least.clamped_plus(Money::from_cents(-1)), least);
    EXPECT_EQ(Money::from_cents(150).clamped_plus(Money::from_cents(-50)), Money::from_cents(100));
}

// Amounts are written from their cents, never through a double, so an
// amount of any size shows its own cents in each locale's currency form.
TEST(Money, EveryAmountShowsItsOwnCentsInTheLocalesForms)
{
    // The US and French currency forms put negative amounts in parentheses, while their number
    // forms use a minus sign. German 1234.005 rounds its half cent up to 1.234,01, and the largest
    // amount's 5807 ten-thousandths show as 58 cents.
    const QLocale us(QLocale::English, QLocale::UnitedStates), de(QLocale::German, QLocale::Germany), fr(QLocale::French, QLocale::France);
    struct Case {
        const QLocale& locale;
        const char* amount;
        const char16_t* currency;
        const char16_t* number;
    };
    const Case cases[] = {
        {us, "12345.67", u"$12,345.67", u"12,345.67"},
        {us, "-12345.67", u"($12,345.67)", u"-12,345.67"},
        {us, "-0.35", u"($0.35)", u"-0.35"},
        {us, "0", u"$0.00", u"0.00"},
        {us, "900000000000000.07", u"$900,000,000,000,000.07", u"900,000,000,000,000.07"},
        {us, "-900000000000000.99", u"($900,000,000,000,000.99)", u"-900,000,000,000,000.99"},
        {us, "922337203685477.5807", u"$922,337,203,685,477.58", u"922,337,203,685,477.58"},
        {de, "12345.67", u"12.345,67\u00a0€", u"12.345,67"},
        {de, "-12345.67", u"-12.345,67\u00a0€", u"-12.345,67"},
        {de, "-0.35", u"-0,35\u00a0€", u"-0,35"},
        {de, "1234.005", u"1.234,01\u00a0€", u"1.234,01"},
        {de, "900000000000000.07", u"900.000.000.000.000,07\u00a0€", u"900.000.000.000.000,07"},
        {de, "-922337203685477.5808", u"-922.337.203.685.477,58\u00a0€", u"-922.337.203.685.477,58"},
        {fr, "12345.67", u"12\u202f345,67\u00a0€", u"12\u202f345,67"},
        {fr, "-12345.67", u"(12\u202f345,67\u00a0€)", u"-12\u202f345,67"},
        {fr, "0.07", u"0,07\u00a0€", u"0,07"},
        {fr, "900000000000000.07", u"900\u202f000\u202f000\u202f000\u202f000,07\u00a0€", u"900\u202f000\u202f000\u202f000\u202f000,07"},
        {fr, "-900000000000000.99", u"(900\u202f000\u202f000\u202f000\u202f000,99\u00a0€)",
         u"-900\u202f000\u202f000\u202f000\u202f000,99"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.amount);
        // The smallest qint64 is taken directly from its units instead of being parsed from its
        // text.
        const std::optional<Money> m = c.amount == std::string_view("-922337203685477.5808")
                                           ? std::optional(Money::from_units(std::numeric_limits<qint64>::min()))
                                           : Money::parse_plain(QString::fromLatin1(c.amount));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->to_currency_string(c.locale).toStdString(), QString::fromUtf16(c.currency).toStdString());
        EXPECT_EQ(m->to_number_string(c.locale).toStdString(), QString::fromUtf16(c.number).toStdString());
    }
    // Where a double holds every cent, each locale Qt knows writes what QLocale writes.
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // This guards against an empty locale list, which would let the loop below pass without
    // checking anything.
    ASSERT_GT(locales.size(), 300);
    for (const QLocale& locale : locales)
        for (const qint64 cents : {qint64(0), qint64(7), qint64(-35), qint64(123456), qint64(-1234567), qint64(1234567890123)}) {
            const Money m = Money::from_cents(cents);
            EXPECT_EQ(m.to_currency_string(locale).toStdString(), locale.toCurrencyString(double(cents) / 100, locale.currencySymbol(), 2).toStdString())
                << locale.name().toStdString();
            EXPECT_EQ(m.to_number_string(locale).toStdString(), locale.toString(double(cents) / 100, 'f', 2).toStdString())
                << locale.name().toStdString();
        }
}
