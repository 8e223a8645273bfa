#pragma once

#include "core/money.h"
#include "platform/db/record.h"

#include <QString>
#include <array>
#include <optional>

namespace gavelry::reports {

// The 19 fee fields of a sale, in the order the fee block stores them.
inline constexpr int fee_count = 19;
const std::array<QString, fee_count>& fee_fields();

// What one report row holds for its money columns; nullopt is a Null field.
struct ProfitInputs {
    std::array<std::optional<core::Money>, fee_count> fees;
    // The seller's cost of the sale.
    std::optional<core::Money> cost, ship, insure, other, tax;
    // What the buyer was charged.
    std::optional<core::Money> price, buyer_ship, buyer_insure, buyer_tax;

    // A seller row, fields by name (case does not matter).
    static ProfitInputs of_sale(const db::Record& row);
    // A row of sales of one title added together ("SumOf..." fields).
    static ProfitInputs of_title(const db::Record& row);
};

struct ProfitFigures {
    // The four groups of the list layouts; a missing fee counts as 0.
    core::Money insertion, display, final_value, credits;
    // The auction detail splits display into display, other and reserve.
    core::Money detail_display, detail_other, reserve;
    core::Money fee_total;
    // Seller's costs plus the fees; blank when the cost price is missing.
    std::optional<core::Money> cost_shipping;
    // Price, shipping, insurance and tax charged; blank when the price is
    // missing (a buyer amount not reported counts as 0).
    std::optional<core::Money> price_shipping;
    // price+shipping less cost+shipping; blank when either is.
    std::optional<core::Money> profit;
};

// Exact sums: missing own shipping, insurance, other cost and tax count as 0,
// a missing cost price leaves cost+shipping and profit blank.
ProfitFigures profit_figures(const ProfitInputs& in);

}
