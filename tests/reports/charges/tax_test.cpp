/*
 * Checks the charge arithmetic against hand-worked tables. tax_on must round an amount times a
 * percentage rate to four decimals, with ties going to the even digit, and TaxRate must read and
 * write rates in a locale's form and in plain form. Sums that cannot fit must throw, and
 * calc_sale_charges and calc_purchase_charges must fill every box of their results. Each table is
 * a value-parameterized gtest suite whose case names become test names through the lambda given to
 * INSTANTIATE_TEST_SUITE_P, and amounts are written as decimal strings that m turns into Money.
 */
#include "reports/charges/purchase_charges.h"
#include "reports/charges/sale_charges.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::charges;
using core::Money;

namespace {

// Dereferences the parsed optional without a check, so every literal in the tables below must
// parse; the expectations then compare the integer units() of the result.
Money m(const char* text) { return *Money::parse_plain(QString::fromLatin1(text)); }
// Parses in the C locale, so "7.25" reads with a dot whatever locale the test machine has.
TaxRate rate(const char* text) { return *TaxRate::parse(QString::fromLatin1(text), QLocale::c()); }

struct TaxCase {
    const char* name;
    const char* amount;
    const char* rate;
    const char* tax;
};

// Printing a case as its name keeps gtest's failure output short instead of dumping the struct's
// pointers.
std::ostream& operator<<(std::ostream& os, const TaxCase& c) { return os << c.name; }

class TaxOnTest : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxOnTest, ExactToTheFourthDecimalTiesToEven)
{
    const TaxCase& c = GetParam();
    // Worked ties: 18.42 × 7.25% = 1.33545 lies halfway between 1.3354 and 1.3355 and goes to the
    // even 1.3354, while 18.46 gives 1.33835 and goes to 1.3384. 98765.43 × 7.25% = 7160.493675 is
    // no tie and rounds to 7160.4937, and -18.42 mirrors 18.42 exactly.
    EXPECT_EQ(tax_on(m(c.amount), rate(c.rate)).to_db().toLongLong(), m(c.tax).units()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, TaxOnTest,
                         ::testing::Values(TaxCase{"large_price", "98765.43", "7.25", "7160.4937"},
                                           TaxCase{"tie_down_to_even", "18.42", "7.25", "1.3354"},
                                           TaxCase{"tie_up_to_even", "18.46", "7.25", "1.3384"},
                                           TaxCase{"tie_half_rate", "98765.43", "5.5", "5432.0986"},
                                           TaxCase{"negative_tie", "-18.42", "7.25", "-1.3354"},
                                           TaxCase{"zero_rate", "123.45", "0", "0"},
                                           TaxCase{"whole_rate", "100", "8", "8"},
                                           TaxCase{"four_decimal_rate", "100", "8.2575", "8.2575"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The rate is read in the given locale's form first and then in the plain dotted form, and a
// trailing " %" is accepted. Stray characters or empty text yield no rate, and a null database
// value yields the default-constructed rate.
TEST(TaxRate, ReadsTheLocaleFormThenThePlainForm)
{
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(TaxRate::parse(u"7,25", de), rate("7.25"));
    EXPECT_EQ(TaxRate::parse(u"7.25", QLocale(QLocale::English, QLocale::UnitedStates)), rate("7.25"));
    EXPECT_EQ(TaxRate::parse(u"7.5 %", QLocale::c()), rate("7.5"));
    EXPECT_FALSE(TaxRate::parse(u"7,5x", QLocale::c()));
    EXPECT_FALSE(TaxRate::parse(u"", QLocale::c()));
    EXPECT_EQ(rate("7.25").to_string(de), "7,25");
    EXPECT_EQ(TaxRate::from_db(QVariant(8.25)), rate("8.25"));
    EXPECT_EQ(TaxRate::from_db(QVariant()), TaxRate());
}

TEST(TaxOn, AnAmountTooLargeForTheBookIsRefused)
{
    // The qint64 maximum times 200% cannot fit in units, and the maximum plus one unit in
    // checked_sum must throw std::overflow_error rather than wrap around.
    EXPECT_THROW(tax_on(Money::from_units(std::numeric_limits<qint64>::max()), rate("200")), std::overflow_error);
    EXPECT_THROW(checked_sum({Money::from_units(std::numeric_limits<qint64>::max()), m("1")}), std::overflow_error);
}

// ---- sale charges ------------------------------------------------------------

std::array<std::optional<qint64>, SaleCharges::count> units(const SaleCharges& c)
{
    // Boxes the charges leave empty stay nullopt here, so the comparison tells an empty box from
    // one holding zero.
    std::array<std::optional<qint64>, SaleCharges::count> u;
    for (int i = 0; i < SaleCharges::count; ++i)
        if (c.box[i])
            u[i] = c.box[i]->units();
    return u;
}

struct SaleCase {
    const char* name;
    SaleAmounts row;
    SaleTaxSettings tax;
    // One expected value per box in box order, where nullopt means the box must stay empty.
    std::array<std::optional<const char*>, SaleCharges::count> boxes;
    // The charges beyond the price: in the first case 18.42 + 2.50 + 7161.8291 = 7182.7491, which
    // is the grand total 105948.1791 less the price 98765.43.
    const char* total_charges;
};

std::ostream& operator<<(std::ostream& os, const SaleCase& c) { return os << c.name; }

class SaleChargesTest : public ::testing::TestWithParam<SaleCase> {};

TEST_P(SaleChargesTest, FillsEveryBox)
{
    const SaleCase& c = GetParam();
    const SaleCharges got = calc_sale_charges(c.row, c.tax);
    std::array<std::optional<qint64>, SaleCharges::count> want;
    for (int i = 0; i < SaleCharges::count; ++i)
        if (c.boxes[i])
            want[i] = m(*c.boxes[i]).units();
    EXPECT_EQ(units(got), want);
    EXPECT_EQ(got.total_charges(), m(c.total_charges));
}

// Taxes at 7.25% with the first two flags set and the third clear. In the first case the price and
// shipping are taxed, while the 2.50 insurance gets 0 tax.
const SaleTaxSettings tidewater{rate("7.25"), true, true, false};

INSTANTIATE_TEST_SUITE_P(
    Cases, SaleChargesTest,
    ::testing::Values(
        SaleCase{"taxable_price_and_shipping",
                 {m("98765.43"), m("18.42"), m("2.50"), true},
                 tidewater,
                 {"98765.43", "18.42", "2.50", "7160.4937", "1.3354", "0", "105925.9237", "19.7554", "2.50", "7161.8291",
                  "105948.1791"},
                 "7182.7491"},
        SaleCase{"not_taxable",
                 {m("100"), m("10"), m("1"), false},
                 tidewater,
                 {"100", "10", "1", "0", "0", "0", "100", "10", "1", "0", "111"},
                 "11"},
        SaleCase{"price_only",
                 {m("100"), m("10"), m("0"), true},
                 {rate("8.25"), true, false, false},
                 {"100", "10", "0", "8.25", "0", "0", "108.25", "10", "0", "8.25", "118.25"},
                 "18.25"},
        // An amount the row does not hold stays empty, gets no tax and is left out of the totals.
        SaleCase{"null_insurance_taxed",
                 {m("100"), m("10"), std::nullopt, true},
                 {rate("10"), true, true, true},
                 {"100", "10", std::nullopt, "10", "1", "0", "110", "11", std::nullopt, "11", "121"},
                 "21"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- purchase costs ----------------------------------------------------------

struct PurchaseCase {
    const char* name;
    // Four optional amounts and four taxable flags, one flag per amount.
    PurchaseAmounts row;
    const char* rate;
    std::array<std::optional<const char*>, PurchaseCharges::count> boxes;
};

std::ostream& operator<<(std::ostream& os, const PurchaseCase& c) { return os << c.name; }

class PurchaseChargesTest : public ::testing::TestWithParam<PurchaseCase> {};

TEST_P(PurchaseChargesTest, FillsEveryBox)
{
    const PurchaseCase& c = GetParam();
    const PurchaseCharges got = calc_purchase_charges(c.row, rate(c.rate));
    for (int i = 0; i < PurchaseCharges::count; ++i) {
        // Tags each failure with the box index, since the boxes carry no names here.
        SCOPED_TRACE(i);
        if (c.boxes[i])
            EXPECT_EQ(got.box[i], m(*c.boxes[i]));
        else
            EXPECT_FALSE(got.box[i]);
    }
}

// Worked numbers at 5.5%: 12.34 gives 0.6787, 3.10 gives 0.1705 and 4.00 gets 0 because its flag
// is clear. Here a null amount shows 0, unlike in sale charges, except for the first amount: a
// null cost price leaves its own box and its with-tax box empty even with its flag set.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseChargesTest,
    ::testing::Values(
        PurchaseCase{"flagged_large_cost",
                     {m("98765.43"), m("12.34"), m("4.00"), m("3.10"), {true, true, false, true}},
                     "5.5",
                     {"98765.43", "12.34", "4.00", "3.10", "5432.0986", "0.6787", "0", "0.1705", "104197.5286", "13.0187", "4.00",
                      "3.2705", "5432.9478", "104217.8178"}},
        PurchaseCase{"empty_costs_show_zero",
                     {m("100"), m("10"), std::nullopt, m("2"), {true, true, false, false}},
                     "8",
                     {"100", "10", "0", "2", "8", "0.8", "0", "0", "108", "10.8", "0", "2", "8.8", "120.8"}},
        PurchaseCase{"empty_cost_price_flagged",
                     {std::nullopt, m("5"), std::nullopt, std::nullopt, {true, false, true, true}},
                     "10",
                     {std::nullopt, "5", "0", "0", "0", "0", "0", "0", std::nullopt, "5", "0", "0", "0", "5"}}),
    [](const auto& info) { return std::string(info.param.name); });

}
