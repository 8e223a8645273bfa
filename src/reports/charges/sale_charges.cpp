/*
 * Works out the eleven boxes of the sale dialog from the row's price, shipping and insurance and
 * the account's tax settings. A tax applies only when the row is taxable and the account taxes
 * that amount. An empty amount stays empty in its with-tax box and adds nothing to the totals.
 */
#include "reports/charges/sale_charges.h"

namespace gavelry::charges {

namespace {

core::Money or_zero(const Amount& a) { return a.value_or(core::Money()); }

Amount with_tax(const Amount& amount, core::Money tax)
{
    if (!amount)
        return std::nullopt;
    return checked_sum({*amount, tax});
}

core::Money tax_if(bool applies, const Amount& amount, TaxRate rate)
{
    return applies && amount ? tax_on(*amount, rate) : core::Money();
}

}

core::Money SaleCharges::total_charges() const
{
    return checked_sum({or_zero(box[7]), or_zero(box[3]), or_zero(box[8])});
}

SaleCharges calc_sale_charges(const SaleAmounts& row, const SaleTaxSettings& tax)
{
    SaleCharges c;
    c.box[0] = row.price;
    c.box[1] = row.ship_cost;
    c.box[2] = row.insure_cost;
    c.box[3] = tax_if(row.taxable && tax.tax_price, row.price, tax.rate);
    c.box[4] = tax_if(row.taxable && tax.tax_shipping, row.ship_cost, tax.rate);
    c.box[5] = tax_if(row.taxable && tax.tax_insurance, row.insure_cost, tax.rate);
    // Boxes 3-5 always hold a value, because tax_if gives 0 rather than nothing, so they can be
    // dereferenced here and in the sum below.
    c.box[6] = with_tax(row.price, *c.box[3]);
    c.box[7] = with_tax(row.ship_cost, *c.box[4]);
    c.box[8] = with_tax(row.insure_cost, *c.box[5]);
    c.box[9] = checked_sum({*c.box[3], *c.box[4], *c.box[5]});
    c.box[10] = checked_sum({or_zero(c.box[6]), or_zero(c.box[7]), or_zero(c.box[8])});
    return c;
}

}
