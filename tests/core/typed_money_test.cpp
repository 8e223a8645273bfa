#include "core/money.h"
#include "core/typed_boxes.h"
#include "core/typed_numbers.h"

#include <gtest/gtest.h>
#include <limits>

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
