#pragma once

#include "reports/charges/purchase_charges.h"
#include "reports/charges/sale_charges.h"

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
class Record;
}

namespace gavelry::charges {

// The current seller row as the two charges dialogs read and write it, with
// the current account's tax settings. Each save writes the amounts, the taxes
// worked out from them and the totals in one statement, so the row never
// holds taxes of one amount beside another.
class ChargesRow {
public:
    ChargesRow(core::AppContext& ctx, db::DataControl& seller);

    bool has_row() const;
    // The row as the book holds it now (empty with no current row).
    db::Record current() const;

    SaleAmounts sale_amounts() const;
    SaleTaxSettings sale_tax() const;
    PurchaseAmounts purchase_amounts() const;
    // The account's sale tax rate, the purchase rate's starting value.
    TaxRate account_rate() const;

    // Stores shipping and insurance charged and returns the boxes worked out
    // from the stored row. Throws db::DbError, std::overflow_error.
    SaleCharges save_sale(const Amount& ship_cost, const Amount& insure_cost);
    PurchaseCharges save_purchase(const std::array<Amount, 4>& costs, TaxRate rate);
    // An apply-tax box is stored the moment it changes.
    void store_apply_tax(int k, bool on);

private:
    core::AppContext& ctx_;
    db::DataControl& seller_;
};

// The seller fields behind the purchase costs' apply-tax boxes, in box order.
extern const std::array<const char*, 4> apply_tax_fields;

}
