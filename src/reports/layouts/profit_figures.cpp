/*
 * Collects a listing's money columns into ProfitInputs, either from one sale row or from a
 * per-title row of summed columns. profit_figures then derives fee groups, costs, takings and
 * profit from those inputs. Blank or absent columns stay empty in the inputs. profit_figures
 * counts an empty fee as zero but leaves a total empty when its base amount is missing.
 */
#include "reports/layouts/profit_figures.h"

namespace gavelry::reports {

using core::Money;

namespace {

// The enum positions index the same arrays as fee_fields, so the two lists must stay in the same
// order.
enum Fee {
    insertion, credit_insertion, final_value, final_value_fixed, gallery, featured_plus, ten_day, picture, nosale_credit,
    picturepack, reserve, reserve_credit, bold, highlight, home, bin, scheduled, gift_services, listing_designer
};

// Returns empty when the row has no field list, lacks the column, or holds a null or invalid
// value; otherwise Money::from_db converts the value.
std::optional<Money> money_of(const db::Record& row, const QString& field)
{
    const int i = row.fields() ? row.fields()->index_of(field) : -1;
    if (i < 0)
        return std::nullopt;
    const QVariant& v = row.value_at(i);
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    return Money::from_db(v);
}

}

const std::array<QString, fee_count>& fee_fields()
{
    static const std::array<QString, fee_count> names{
        QStringLiteral("fee_insertion"), QStringLiteral("fee_credit_insertion"), QStringLiteral("fee_final_value"),
        QStringLiteral("fee_final_value_fixed"), QStringLiteral("fee_gallery"), QStringLiteral("fee_featured_plus"),
        QStringLiteral("fee_10day"), QStringLiteral("fee_picture"), QStringLiteral("fee_nosale_credit"),
        QStringLiteral("fee_picturepack"), QStringLiteral("fee_reserve"), QStringLiteral("fee_reserve_credit"),
        QStringLiteral("fee_bold"), QStringLiteral("fee_highlight"), QStringLiteral("fee_home"), QStringLiteral("fee_bin"),
        QStringLiteral("fee_scheduled"), QStringLiteral("fee_Gift_Services"), QStringLiteral("fee_Listing_Designer")};
    return names;
}

ProfitInputs ProfitInputs::of_sale(const db::Record& row)
{
    ProfitInputs in;
    for (int f = 0; f < fee_count; ++f)
        in.fees[size_t(f)] = money_of(row, fee_fields()[size_t(f)]);
    in.cost = money_of(row, QStringLiteral("Cost"));
    in.ship = money_of(row, QStringLiteral("actual_ship_cost"));
    in.insure = money_of(row, QStringLiteral("actual_insure_cost"));
    in.other = money_of(row, QStringLiteral("actual_other_cost"));
    in.tax = money_of(row, QStringLiteral("actual_total_tax"));
    in.price = money_of(row, QStringLiteral("Price"));
    in.buyer_ship = money_of(row, QStringLiteral("Ship_cost"));
    in.buyer_insure = money_of(row, QStringLiteral("insure_cost"));
    in.buyer_tax = money_of(row, QStringLiteral("total_tax"));
    return in;
}

ProfitInputs ProfitInputs::of_title(const db::Record& row)
{
    ProfitInputs in;
    for (int f = 0; f < fee_count; ++f)
        in.fees[size_t(f)] = money_of(row, QStringLiteral("SumOf") + fee_fields()[size_t(f)]);
    in.cost = money_of(row, QStringLiteral("SumOfCost"));
    in.ship = money_of(row, QStringLiteral("SumOfShip_cost"));
    in.insure = money_of(row, QStringLiteral("SumOfInsure"));
    in.other = money_of(row, QStringLiteral("SumOf_othercost"));
    in.tax = money_of(row, QStringLiteral("SumOftax"));
    in.price = money_of(row, QStringLiteral("sum_of_price"));
    in.buyer_ship = money_of(row, QStringLiteral("SumOfbuyerShip_cost"));
    in.buyer_insure = money_of(row, QStringLiteral("SumOfbuyerInsure"));
    in.buyer_tax = money_of(row, QStringLiteral("SumOfbuyertax"));
    return in;
}

ProfitFigures profit_figures(const ProfitInputs& in)
{
    // A missing fee counts as zero.
    auto fee = [&in](Fee f) { return in.fees[size_t(f)].value_or(Money()); };
    ProfitFigures out;
    out.insertion = fee(insertion);
    out.final_value = fee(final_value) + fee(final_value_fixed);
    out.credits = fee(credit_insertion) + fee(nosale_credit) + fee(reserve_credit);
    out.detail_display = fee(featured_plus) + fee(gallery) + fee(picture) + fee(picturepack) + fee(bold) + fee(highlight) + fee(home);
    out.detail_other = fee(bin) + fee(ten_day) + fee(scheduled) + fee(gift_services) + fee(listing_designer);
    out.reserve = fee(reserve);
    out.display = out.detail_display + out.detail_other + out.reserve;
    // Credits are added as stored, together with the insertion, display and final value groups,
    // into fee_total.
    out.fee_total = out.insertion + out.display + out.final_value + out.credits;

    const Money zero;
    // The seller cost needs Cost itself. When Cost is present, missing shipping, insurance, other
    // and tax count as 0, and fee_total is added.
    if (in.cost)
        out.cost_shipping = *in.cost + in.ship.value_or(zero) + out.fee_total + in.insure.value_or(zero) + in.other.value_or(zero)
                            + in.tax.value_or(zero);
    // A buyer amount eBay did not report was not charged: it counts as 0.
    if (in.price)
        out.price_shipping = *in.price + in.buyer_ship.value_or(zero) + in.buyer_insure.value_or(zero) + in.buyer_tax.value_or(zero);
    // Profit is set only when both sides are set. For example, price 20.00 and buyer shipping 5.00
    // give 25.00, while cost 10.00, shipping 4.00 and fees 3.00 give 17.00, so profit is 8.00.
    if (out.cost_shipping && out.price_shipping)
        out.profit = *out.price_shipping - *out.cost_shipping;
    return out;
}

}
