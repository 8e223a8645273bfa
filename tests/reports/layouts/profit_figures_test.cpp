/*
 * Checks how profit_figures totals a sale's fees and builds its cost, buyer-side and profit
 * figures from ProfitInputs, where any amount may be absent. The first test runs a table of cases,
 * each built by sale() and then edited. The second gives each fee a distinct power of two in
 * cents, so each group's sum shows exactly which fee indices it holds.
 */
#include "reports/layouts/profit_figures.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using core::Money;

// Parses plain decimal text into a Money, so expected values are written the way the report shows
// them.
std::optional<Money> m(const char* text)
{
    return Money::parse_plain(QString::fromLatin1(text));
}

// Every sale has buyer amounts 120.00 + 12.00 + 2.00 + 7.20 = 141.20 and own costs 9.50 + 2.00 +
// 3.60 + 2.70 = 17.80; only the cost and the fees, set by fee index, vary.
ProfitInputs sale(std::optional<Money> cost, std::initializer_list<std::pair<int, const char*>> fees)
{
    ProfitInputs in;
    for (auto [i, v] : fees)
        in.fees[size_t(i)] = m(v);
    in.cost = cost;
    in.price = m("120.00"), in.buyer_ship = m("12.00"), in.buyer_insure = m("2.00"), in.buyer_tax = m("7.20");
    in.ship = m("9.50"), in.insure = m("2.00"), in.other = m("3.60"), in.tax = m("2.70");
    return in;
}

// An expected figure of nullopt means profit_figures must leave that figure empty rather than
// zero.
struct Case {
    const char* name;
    ProfitInputs in;
    const char* fee_total;
    std::optional<const char*> cost_shipping, price_shipping, profit;
};

TEST(ProfitFigures, TableOfRows)
{
    ProfitInputs no_buyer_tax = sale(m("45.00"), {});
    no_buyer_tax.buyer_tax.reset();
    ProfitInputs bare;
    bare.cost = m("10.00");
    bare.price = m("30.00"), bare.buyer_ship = m("0"), bare.buyer_insure = m("0"), bare.buyer_tax = m("0");
    ProfitInputs imported = sale(m("45.00"), {});
    imported.buyer_insure.reset();
    ProfitInputs nothing_reported = sale(m("45.00"), {});
    nothing_reported.buyer_ship.reset(), nothing_reported.buyer_insure.reset(), nothing_reported.buyer_tax.reset();
    ProfitInputs no_price = sale(m("45.00"), {});
    no_price.price.reset();
    ProfitInputs exact = sale(m("12345.67"), {{5, "0.0001"}, {12, "1.9999"}, {18, "0.3333"}});
    // Oak box: fees 0.60 + 1.95 + 1.00 + 10.20 - 0.60 = 13.15, costs 45.00 + 17.80 + 13.15 =
    // 75.95, profit 141.20 - 75.95 = 65.25.
    const Case cases[] = {
        // insertion, featured plus, bold, final value, insertion credit
        {"oak box", sale(m("45.00"), {{0, "0.60"}, {5, "1.95"}, {12, "1.00"}, {2, "10.20"}, {1, "-0.60"}}), "13.15", "75.95", "141.20", "65.25"},
        {"null cost blanks cost and profit", sale(std::nullopt, {{0, "0.35"}}), "0.35", std::nullopt, "141.20", std::nullopt},
        {"all fees missing", bare, "0.00", "10.00", "30.00", "20.00"},
        {"credits lower the total below zero", sale(m("0"), {{1, "-0.60"}, {8, "-1.00"}, {11, "-2.00"}}), "-3.60", "14.20", "141.20", "127.00"},
        {"a buyer tax not reported counts as 0", no_buyer_tax, "0.00", "62.80", "134.00", "71.20"},
        {"insurance not reported by the import counts as 0", imported, "0.00", "62.80", "139.20", "76.40"},
        {"no buyer amount reported", nothing_reported, "0.00", "62.80", "120.00", "57.20"},
        {"a missing price blanks the buyer side", no_price, "0.00", "62.80", std::nullopt, std::nullopt},
        {"amounts stay exact", exact, "2.3333", "12365.8033", "141.20", "-12224.6033"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProfitFigures f = profit_figures(c.in);
        EXPECT_EQ(f.fee_total, *m(c.fee_total));
        // Compares an expected value by parsing it, or requires the figure to be absent when
        // nothing is expected.
        auto check = [](const std::optional<Money>& got, std::optional<const char*> want) {
            if (want)
                EXPECT_EQ(got, m(*want));
            else
                EXPECT_FALSE(got.has_value());
        };
        check(f.cost_shipping, c.cost_shipping);
        check(f.price_shipping, c.price_shipping);
        check(f.profit, c.profit);
    }
}

TEST(ProfitFigures, GroupsOfListAndDetailLayouts)
{
    ProfitInputs in;
    // Fee i costs 2^i cents, so a group's sum is a bitmask of the indices it adds up.
    for (int i = 0; i < fee_count; ++i)
        in.fees[size_t(i)] = Money::from_cents(qint64(1) << i);
    const ProfitFigures f = profit_figures(in);
    auto bits = [](std::initializer_list<int> fees) {
        qint64 c = 0;
        for (int i : fees)
            c += qint64(1) << i;
        return Money::from_cents(c);
    };
    EXPECT_EQ(f.insertion, bits({0}));
    EXPECT_EQ(f.credits, bits({1, 8, 11}));
    EXPECT_EQ(f.final_value, bits({2, 3}));
    EXPECT_EQ(f.display, bits({4, 5, 6, 7, 9, 10, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(f.detail_display, bits({5, 4, 7, 9, 12, 13, 14}));
    EXPECT_EQ(f.detail_other, bits({15, 6, 16, 17, 18}));
    EXPECT_EQ(f.reserve, bits({10}));
    // 2^19 - 1 is the sum of every bit from 0 to 18, so the total holds each fee exactly once.
    EXPECT_EQ(f.fee_total, Money::from_cents((qint64(1) << 19) - 1));
}

}
}
