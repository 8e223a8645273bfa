/*
 * Reads and writes the charge fields of the seller's current row through its DataControl, and the
 * account's sales-tax setup from the main database. save_sale and save_purchase each read the
 * row's stored amounts, put in the ones they are given, compute the charges with calc_sale_charges
 * or calc_purchase_charges, then write the inputs with the derived taxes and totals in one
 * update_current. The three name arrays line up by index: entry k of the cost, purchase tax and
 * apply-tax names belongs to the same charge, the item's cost first.
 */
#include "reports/charges/charges_row.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"

namespace gavelry::charges {

// Indexed by k in purchase_amounts and store_apply_tax, so the order must match cost_fields.
const std::array<const char*, 4> apply_tax_fields = {"apply_costpricetax", "apply_actualshiptax", "apply_actualinsuretax",
                                                     "apply_actualothertax"};

namespace {

const std::array<const char*, 4> cost_fields = {"cost", "actual_ship_cost", "actual_insure_cost", "actual_other_cost"};
const std::array<const char*, 4> purchase_tax_fields = {"actual_price_tax", "actual_ship_tax", "actual_insure_tax",
                                                        "actual_other_tax"};

// A NULL column is no amount, kept apart from a zero one.
Amount amount_of(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return core::Money::from_db(v);
}

// The inverse of amount_of: no amount is written as NULL.
QVariant to_db(const Amount& a)
{
    return a ? a->to_db() : QVariant();
}

// NULL reads false; any nonzero integer reads true.
bool flag(const QVariant& v)
{
    return !v.isNull() && v.toLongLong() != 0;
}

}

ChargesRow::ChargesRow(core::AppContext& ctx, db::DataControl& seller) : ctx_(ctx), seller_(seller) {}

bool ChargesRow::has_row() const
{
    return seller_.has_current();
}

db::Record ChargesRow::current() const
{
    return seller_.has_current() ? seller_.current() : db::Record();
}

SaleAmounts ChargesRow::sale_amounts() const
{
    const db::Record row = seller_.current();
    return {amount_of(row[QStringLiteral("Price")]), amount_of(row[QStringLiteral("ship_cost")]),
            amount_of(row[QStringLiteral("insure_cost")]), flag(row[QStringLiteral("taxable")])};
}

SaleTaxSettings ChargesRow::sale_tax() const
{
    // The selected user's first setup row by rowid; with none, default-made settings are returned.
    const auto rows = ctx_.db_main.rows(QStringLiteral("SELECT taxrate, taxprice, taxshipping, taxinsurance FROM setup "
                                                       "WHERE Userid = ? ORDER BY rowid LIMIT 1"),
                                        {ctx_.selection.userid});
    if (rows.empty())
        return {};
    const db::Record& r = rows.front();
    return {TaxRate::from_db(r.value_at(0)), flag(r.value_at(1)), flag(r.value_at(2)), flag(r.value_at(3))};
}

TaxRate ChargesRow::account_rate() const
{
    // Runs the setup query each time it is asked.
    return sale_tax().rate;
}

PurchaseAmounts ChargesRow::purchase_amounts() const
{
    const db::Record row = seller_.current();
    PurchaseAmounts p;
    p.cost = amount_of(row[QLatin1String(cost_fields[0])]);
    p.actual_ship_cost = amount_of(row[QLatin1String(cost_fields[1])]);
    p.actual_insure_cost = amount_of(row[QLatin1String(cost_fields[2])]);
    p.actual_other_cost = amount_of(row[QLatin1String(cost_fields[3])]);
    for (int k = 0; k < 4; ++k)
        p.apply_tax[k] = flag(row[QLatin1String(apply_tax_fields[k])]);
    return p;
}

SaleCharges ChargesRow::save_sale(const Amount& ship_cost, const Amount& insure_cost)
{
    // Price and the taxable flag come from the row as stored; only the two costs given replace
    // theirs.
    SaleAmounts amounts = sale_amounts();
    amounts.ship_cost = ship_cost;
    amounts.insure_cost = insure_cost;
    const SaleCharges c = calc_sale_charges(amounts, sale_tax());
    seller_.update_current({
        {QStringLiteral("ship_cost"), to_db(ship_cost)},
        {QStringLiteral("insure_cost"), to_db(insure_cost)},
        {QStringLiteral("price_tax"), c.price_tax().to_db()},
        {QStringLiteral("ship_tax"), c.ship_tax().to_db()},
        {QStringLiteral("insure_tax"), c.insure_tax().to_db()},
        {QStringLiteral("total_tax"), c.total_tax().to_db()},
        {QStringLiteral("total_charges"), c.total_charges().to_db()},
    });
    return c;
}

PurchaseCharges ChargesRow::save_purchase(const std::array<Amount, 4>& costs, TaxRate rate)
{
    PurchaseAmounts amounts = purchase_amounts();
    amounts.cost = costs[0];
    amounts.actual_ship_cost = costs[1];
    amounts.actual_insure_cost = costs[2];
    amounts.actual_other_cost = costs[3];
    // The rate is the caller's, not looked up from the setup.
    const PurchaseCharges c = calc_purchase_charges(amounts, rate);
    std::vector<std::pair<QString, QVariant>> values;
    for (int k = 0; k < 4; ++k) {
        values.emplace_back(QLatin1String(cost_fields[k]), to_db(costs[k]));
        values.emplace_back(QLatin1String(purchase_tax_fields[k]), c.tax(k).to_db());
    }
    values.emplace_back(QStringLiteral("actual_total_tax"), c.total_tax().to_db());
    values.emplace_back(QStringLiteral("total_purchase"), c.total_purchase().to_db());
    seller_.update_current(values);
    return c;
}

void ChargesRow::store_apply_tax(int k, bool on)
{
    // at() throws std::out_of_range for k outside 0 to 3; the flag is stored as 1 or 0, which
    // flag() reads back.
    seller_.update_current({{QLatin1String(apply_tax_fields.at(k)), on ? 1 : 0}});
}

}
