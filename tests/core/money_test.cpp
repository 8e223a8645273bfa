#include "core/money.h"

#include <gtest/gtest.h>

using gavelry::core::Money;

TEST(Money, SumsAreExactAndFormatPerLocale)
{
    const Money total = *Money::parse_plain(u"200000.00") + *Money::parse_plain(u"62143.99");
    EXPECT_EQ(total.units(), 2621439900);
    EXPECT_EQ(total.to_number_string(QLocale(QLocale::English, QLocale::UnitedStates)), "262,143.99");
    EXPECT_EQ(total.to_currency_string(QLocale(QLocale::English, QLocale::UnitedStates)), "$262,143.99");
    EXPECT_EQ(total.to_plain(), "262143.99");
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
    const std::vector<Case> cases = {
        {"3.50", us, 35000}, {"$1,234.56", us, 12345600}, {"-4.5", us, 45000 * -1}, {"1.234,56", de, 12345600},
        {"0.00005", us, 0},  {"0.00015", us, 2},           {"12", us, 120000},
    };
    for (const auto& c : cases) {
        const auto m = Money::parse(QString::fromUtf8(c.text), c.locale);
        ASSERT_TRUE(m.has_value()) << c.text;
        EXPECT_EQ(m->units(), c.units) << c.text;
    }
    EXPECT_FALSE(Money::parse(u"abc", us).has_value());
    EXPECT_FALSE(Money::parse(u"", us).has_value());
    EXPECT_FALSE(Money::parse_plain(u"1.2.3").has_value());
}

TEST(Money, NullFieldReadsAsZero)
{
    EXPECT_TRUE(Money::from_db(QVariant()).is_zero());
    EXPECT_EQ(Money::from_db(QVariant(qint64(45000))).to_plain(), "4.50");
}
