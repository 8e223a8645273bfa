#include "core/money.h"
#include "core/typed_boxes.h"
#include "core/typed_numbers.h"

#include <gtest/gtest.h>
#include <cctype>
#include <limits>
#include <optional>
#include <string>

using namespace gavelry;
using core::Money;
using core::MoneyBox;

namespace {

const QLocale us(QLocale::English, QLocale::UnitedStates);
const QLocale de(QLocale::German, QLocale::Germany);
const QLocale fr(QLocale::French, QLocale::France);
constexpr qint64 refused = std::numeric_limits<qint64>::min();

}

// An amount box takes the currency's two decimals at most, so the book holds
// what the window shows; a price or cost takes nothing below 0. Each refusal
// says why, after the box's caption.
TEST(TypedMoney, AnAmountFinerThanACentOrANegativePriceIsRefusedAndSaysWhy)
{
    struct Case {
        const char* name;
        const QLocale& locale;
        const char* text;
        MoneyBox box;
        qint64 units;       // read; refused: none
        const char* why;    // the refusal's reason; nullptr: none
    };
    const Case cases[] = {
        {"German three decimals", de, "12,345", MoneyBox::amount, refused, "an amount with at most two decimals"},
        {"French point is no group", fr, "1.234", MoneyBox::amount, refused, "an amount with at most two decimals"},
        {"plain three decimals", us, "12.345", MoneyBox::price, refused, "an amount with at most two decimals"},
        {"German thousands", de, "1.234,56", MoneyBox::price, 12345600, nullptr},
        {"French thousands", fr, "1\u202f234,56", MoneyBox::price, 12345600, nullptr},
        {"noughts past the cent", de, "12,340", MoneyBox::price, 123400, nullptr},
        {"one decimal", us, "7.5", MoneyBox::price, 75000, nullptr},
        {"negative price", de, "-5", MoneyBox::price, refused, "an amount of 0 or more"},
        {"bracketed price", us, "($5.00)", MoneyBox::price, refused, "an amount of 0 or more"},
        {"negative amount", us, "-5", MoneyBox::amount, -50000, nullptr},
        {"rate with three decimals", us, "8.875", MoneyBox::rate, 88750, nullptr},
        {"German rate", de, "7,25", MoneyBox::rate, 72500, nullptr},
        {"negative rate", de, "-5", MoneyBox::rate, refused, "a percentage of 0 or more"},
        {"no number", de, "zwölf", MoneyBox::price, refused, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromUtf8(c.text);
        const auto read = core::typed_money(text, c.locale, c.box);
        if (c.units == refused)
            EXPECT_FALSE(read.has_value());
        else
            EXPECT_EQ(read, Money::from_units(c.units));
        EXPECT_EQ(core::money_beyond(text, c.locale, c.box), c.why ? QString::fromUtf8(c.why) : QString());
    }
    EXPECT_EQ(core::typed_refusal(QStringLiteral("Starting Bid"), core::TypedKind::number,
                                  core::money_beyond(u"12,345", de)),
              "\"Starting Bid\" must be an amount with at most two decimals.");
}

// A listing's amounts show in its site's currency in the user's number form,
// and read back so.
TEST(TypedMoney, AnAmountInAListingsCurrencyShowsInTheUsersFormAndReadsBack)
{
    const QString pound = core::currency_sign(QStringLiteral("GBP"));
    EXPECT_EQ(pound, QStringLiteral("\u00a3"));
    const QString shown = Money::from_cents(1500).to_currency_string(de, pound);
    EXPECT_EQ(shown, QStringLiteral("15,00\u00a0\u00a3"));
    EXPECT_EQ(core::typed_money(shown, de, MoneyBox::price, pound), Money::from_cents(1500));
    EXPECT_EQ(Money::from_cents(30).to_currency_string(fr, pound), QStringLiteral("0,30\u00a0\u00a3"));
    EXPECT_EQ(core::currency_sign(QStringLiteral("CAD")), QStringLiteral("C$"));
    EXPECT_EQ(core::currency_sign(QStringLiteral("XYZ")), QStringLiteral("XYZ"));
}

namespace {

// An amount typed beside a row is read in the row's currency alone: its sign
// or its code, before or after, with or without a blank, in the user's number
// form. Another currency's sign or code is refused, the regional one's
// included; a bare number is read as the row's. A row of no known currency
// (no sign) reads the regional sign and code.
struct RowCurrencyCase {
    const char* name;
    const char* row;    // the row's ISO code; "" where the book knows no site
    const QLocale& locale;
    const char* typed;
    std::optional<qint64> cents;    // nullopt: refused
};

class TypedIntoARow : public testing::TestWithParam<RowCurrencyCase> {};

const QLocale ca(QLocale::English, QLocale::Canada);

const RowCurrencyCase row_currency_cases[] = {
    {"euro row, its sign, en_US", "EUR", us, "\u20ac6.00", 600},
    {"euro row, its code before, en_US", "EUR", us, "EUR 6.00", 600},
    {"euro row, its code after with no blank, en_US", "EUR", us, "6.00EUR", 600},
    {"euro row, negative with its sign, en_US", "EUR", us, "-\u20ac6.00", -600},
    {"euro row, bare number, en_US", "EUR", us, "1,234.50", 123450},
    {"euro row, the regional sign, en_US", "EUR", us, "$2.00", std::nullopt},
    {"euro row, the regional code, en_US", "EUR", us, "USD 2.00", std::nullopt},
    {"euro row, the pound's code, en_US", "EUR", us, "GBP 6.00", std::nullopt},
    {"euro row, the pound's sign, en_US", "EUR", us, "\u00a36.00", std::nullopt},
    {"euro row, as shown, de_DE", "EUR", de, "6,00\u00a0\u20ac", 600},
    {"euro row, its sign after a blank, de_DE", "EUR", de, "1.234,50 \u20ac", 123450},
    {"euro row, its code after, de_DE", "EUR", de, "6,00 EUR", 600},
    {"euro row, its code before, de_DE", "EUR", de, "EUR 6,00", 600},
    {"euro row, the dollar's sign, de_DE", "EUR", de, "2,00 $", std::nullopt},
    {"euro row, the dollar's code, de_DE", "EUR", de, "USD 2,00", std::nullopt},
    {"dollar row, its sign, en_US", "USD", us, "$2.00", 200},
    {"dollar row, its code, en_US", "USD", us, "2.00 USD", 200},
    {"dollar row, the euro's sign, en_US", "USD", us, "\u20ac6.00", std::nullopt},
    {"dollar row, the euro's code, en_US", "USD", us, "EUR 6.00", std::nullopt},
    {"dollar row, as shown, de_DE", "USD", de, "2,00\u00a0$", 200},
    {"dollar row, its code, de_DE", "USD", de, "USD 2,00", 200},
    {"dollar row, the regional sign, de_DE", "USD", de, "6,00 \u20ac", std::nullopt},
    {"dollar row, the regional code, de_DE", "USD", de, "6,00 EUR", std::nullopt},
    {"dollar row, bare number, de_DE", "USD", de, "1.234,50", 123450},
    {"Canadian row, its sign, en_CA", "CAD", ca, "C$5.00", 500},
    {"Canadian row, the regional sign of the same currency, en_CA", "CAD", ca, "$5.00", 500},
    {"Canadian row, the US dollar's code, en_CA", "CAD", ca, "USD 5.00", std::nullopt},
    {"Canadian row, its sign after, en_CA", "CAD", ca, "5.00 C$", 500},
    {"Canadian row, the US dollar's sign, en_US", "CAD", us, "$5.00", std::nullopt},
    {"row of no known site, the regional sign, en_US", "", us, "$2.00", 200},
    {"row of no known site, the regional code, de_DE", "", de, "EUR 6,00", 600},
    {"row of no known site, another currency, de_DE", "", de, "2,00 $", std::nullopt},
};

TEST_P(TypedIntoARow, ASignOrCodeIsReadOnlyAsTheRowsOwn)
{
    const RowCurrencyCase& c = GetParam();
    const QString row = QString::fromLatin1(c.row);
    const QString sign = row.isEmpty() ? QString() : core::currency_sign(row);
    const QString typed = QString::fromUtf8(c.typed);
    const auto expected = c.cents ? std::optional<Money>(Money::from_cents(*c.cents)) : std::nullopt;
    EXPECT_EQ(core::typed_amount(typed, c.locale, sign), expected);
    EXPECT_EQ(core::typed_money(typed, c.locale, MoneyBox::amount, sign), expected);
    // A refused sign is no amount at all, not an amount out of range.
    if (!c.cents) {
        EXPECT_EQ(core::money_beyond(typed, c.locale, MoneyBox::price, sign), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(RowCurrencies, TypedIntoARow, testing::ValuesIn(row_currency_cases),
                         [](const testing::TestParamInfo<RowCurrencyCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

}
