/*
 * Works out the fourteen boxes of the purchase dialog from a row's four costs. For each cost it
 * finds the tax, but only when that cost's apply-tax flag is set, then the cost with its tax. It
 * then adds up the total tax and the grand total, all through tax_on and checked_sum.
 */
#include "reports/charges/purchase_charges.h"

namespace gavelry::charges {

const Amount& PurchaseAmounts::amount(int k) const
{
    switch (k) {
    case 0: return cost;
    case 1: return actual_ship_cost;
    case 2: return actual_insure_cost;
    default: return actual_other_cost;
    }
}

PurchaseCharges calc_purchase_charges(const PurchaseAmounts& row, TaxRate rate)
{
    PurchaseCharges c;
    std::array<core::Money, 4> taxes{};
    std::array<core::Money, 4> finals{};
    for (int k = 0; k < 4; ++k) {
        const Amount& amount = row.amount(k);
        // Shipping, insurance and other costs the row does not hold count as 0.
        c.box[k] = k == 0 ? amount : Amount(amount.value_or(core::Money()));
        taxes[k] = row.apply_tax[k] && amount ? tax_on(*amount, rate) : core::Money();
        c.box[4 + k] = taxes[k];
        if (amount)
            finals[k] = checked_sum({*amount, taxes[k]});
        // Only the cost price keeps an empty final box. An absent shipping, insurance or other
        // cost leaves finals[k] at 0, so its box shows 0 and adds 0 to box 13.
        c.box[8 + k] = k == 0 && !amount ? Amount() : Amount(finals[k]);
    }
    c.box[12] = checked_sum({taxes[0], taxes[1], taxes[2], taxes[3]});
    c.box[13] = checked_sum({finals[0], finals[1], finals[2], finals[3]});
    return c;
}

}
