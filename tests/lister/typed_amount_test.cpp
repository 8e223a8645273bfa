/*
 * Checks how text a seller types becomes an amount or a quantity. typed_amount reads text in the
 * given locale, falling back to a plain point-decimal form, and request_decimal renders the result
 * with a point and at least two decimals: "295" gives 295.00, while "8.875" keeps its three
 * places. typed_quantity accepts only whole numbers from one to the largest int, with the locale's
 * grouping allowed.
 */
#include "lister/editor/typed_amount.h"

#include <gtest/gtest.h>

using namespace gavelry;
using lister::request_decimal;
using lister::typed_amount;
using lister::typed_quantity;

namespace {

// The three locales cover comma grouping with a decimal point, point grouping with a decimal
// comma, and a typographic apostrophe for grouping with a decimal point.
const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);
const QLocale ch(QLocale::German, QLocale::Switzerland);

// Holds the locale by reference; the locales are namespace-level objects, so the references stay
// valid throughout the tests.
struct Typed {
    const QLocale& locale;
    const char* text;
    // nullptr: no amount.
    const char* request;
};

}

// What a seller types, in their locale, and what a request carries.
TEST(TypedAmount, TheLocaleFormThenThePlainFormElseNoAmount)
{
    // For the US locale "12,5" and "1,2,3" are refused because a comma must be followed by a group
    // of three digits, and "15O.00" is refused for its letter O rather than being read as a zero.
    const Typed cases[] = {
        {us, "12.50", "12.50"},
        {us, "1,500.00", "1500.00"},
        {us, "$1,234.56", "1234.56"},
        {us, " 295 ", "295.00"},
        {us, ".75", "0.75"},
        {us, "8.875", "8.875"},
        {de, "1.234,56", "1234.56"},
        {de, "12,50", "12.50"},
        {de, "4,90 €", "4.90"},
        {de, "2,5", "2.50"},
        // A point with no group of three after it is the plain form's point.
        {de, "12.50", "12.50"},
        {ch, "1’234.50", "1234.50"},
        // Letters, two decimal marks, another locale's grouping.
        {us, "15O.00", nullptr},
        {us, "29S.00", nullptr},
        {us, "12.34.56", nullptr},
        {us, "1.234,50", nullptr},
        {us, "12,5", nullptr},
        {de, "1,234.50", nullptr},
        {de, "12,34,5", nullptr},
        {us, "", nullptr},
        {us, "-", nullptr},
        {us, "1,2,3", nullptr},
    };
    // A null request means the text must be rejected; each check prints the locale and text so a
    // failure names its row.
    for (const Typed& c : cases) {
        const auto amount = typed_amount(QString::fromUtf8(c.text), c.locale);
        if (!c.request) {
            EXPECT_FALSE(amount) << c.locale.name().toStdString() << " \"" << c.text << '"';
            continue;
        }
        ASSERT_TRUE(amount) << c.locale.name().toStdString() << " \"" << c.text << '"';
        EXPECT_EQ(request_decimal(*amount).toStdString(), c.request) << c.text;
    }
}

TEST(TypedAmount, AQuantityIsAWholeNumberFromOneToTheLargestInt)
{
    EXPECT_EQ(typed_quantity(QStringLiteral("3"), us), 3);
    EXPECT_EQ(typed_quantity(QStringLiteral("1,000"), us), 1000);
    EXPECT_EQ(typed_quantity(QStringLiteral("1.000"), de), 1000);
    EXPECT_EQ(typed_quantity(QStringLiteral("2147483647"), us), 2147483647);
    // 2147483647 is the largest accepted value, and 2147483648 or more is refused rather than
    // wrapped; zero, negatives, fractions, words and empty text are refused too.
    for (const char* bad : {"0", "-2", "2.5", "3000000000", "2147483648", "two", ""})
        EXPECT_FALSE(typed_quantity(QLatin1String(bad), us)) << bad;
}
