#pragma once

#include "reports/charges/tax_rate.h"

#include <array>
#include <optional>

namespace gavelry::charges {

using Amount = std::optional<core::Money>;

// What the sale charges read of a seller row; an empty amount is a Null field.
struct SaleAmounts {
    Amount price;
    Amount ship_cost;
    Amount insure_cost;
    bool taxable = false;
};

// The account's sale tax: the rate and which amounts it applies to.
struct SaleTaxSettings {
    TaxRate rate;
    bool tax_price = false;
    bool tax_shipping = false;
    bool tax_insurance = false;
};

// The eleven boxes of the "Taxes and Charges" dialog, by their numbers:
// 0-2 price, shipping, insurance; 3-5 their taxes; 6-8 each with its tax;
// 9 the total tax and 10 the total with tax. An empty box is an amount the
// row does not hold: it gets no tax, and totals skip it.
struct SaleCharges {
    static constexpr int count = 11;
    std::array<Amount, count> box;

    core::Money price_tax() const { return box[3].value_or(core::Money()); }
    core::Money ship_tax() const { return box[4].value_or(core::Money()); }
    core::Money insure_tax() const { return box[5].value_or(core::Money()); }
    core::Money total_tax() const { return box[9].value_or(core::Money()); }
    // Everything charged besides the price: shipping and insurance with their
    // taxes, and the tax on the price.
    core::Money total_charges() const;
};

SaleCharges calc_sale_charges(const SaleAmounts& row, const SaleTaxSettings& tax);

}
