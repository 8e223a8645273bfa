#pragma once

#include "reports/charges/sale_charges.h"

namespace gavelry::charges {

// What the purchase costs read of a seller row: the cost price, the actual
// shipping, insurance and other costs, and whether tax applies to each.
struct PurchaseAmounts {
    Amount cost;
    Amount actual_ship_cost;
    Amount actual_insure_cost;
    Amount actual_other_cost;
    std::array<bool, 4> apply_tax{};

    const Amount& amount(int k) const;
};

// The fourteen boxes of the "Purchase and Sale Costs" dialog: 0-3 the four
// costs (the last three 0 when the row holds none), 4-7 their taxes, 8-11
// each with its tax, 12 the total tax and 13 the grand total. An empty cost
// price shows an empty box and gets no tax.
struct PurchaseCharges {
    static constexpr int count = 14;
    std::array<Amount, count> box;

    core::Money tax(int k) const { return box[4 + k].value_or(core::Money()); }
    core::Money total_tax() const { return box[12].value_or(core::Money()); }
    core::Money total_purchase() const { return box[13].value_or(core::Money()); }
};

PurchaseCharges calc_purchase_charges(const PurchaseAmounts& row, TaxRate rate);

}
