/*
 * Sums a seller row's fee columns into four groups and a grand total, and builds the caption of a
 * price popup from typed price and charges. The table below maps each fee column to its group.
 * calculate_fee_totals reads each column as Money and adds it into that group with clamped
 * addition, and fee_fields exposes the same table in order. price_popup_caption reads two typed
 * amounts, treating blank as zero, and gives no caption when either cannot be read.
 */
#include "views/fee_display.h"

#include "core/typed_numbers.h"
#include "platform/db/record.h"

namespace gavelry::views {

namespace {

// Each fee column and the group its amount is added into; no column is listed twice, so none is
// counted twice.
constexpr FeeField fields[] = {
    {"fee_insertion", FeeGroup::Insertion},
    {"fee_credit_insertion", FeeGroup::Credits},
    {"fee_final_value", FeeGroup::FinalValue},
    {"fee_final_value_fixed", FeeGroup::FinalValue},
    {"fee_gallery", FeeGroup::Other},
    {"fee_featured_plus", FeeGroup::Other},
    {"fee_10day", FeeGroup::Other},
    {"fee_picture", FeeGroup::Other},
    {"fee_nosale_credit", FeeGroup::Credits},
    {"fee_picturepack", FeeGroup::Other},
    {"fee_reserve", FeeGroup::Other},
    {"fee_reserve_credit", FeeGroup::Credits},
    {"fee_bold", FeeGroup::Other},
    {"fee_highlight", FeeGroup::Other},
    {"fee_home", FeeGroup::Other},
    {"fee_bin", FeeGroup::Other},
    {"fee_scheduled", FeeGroup::Other},
    {"fee_Gift_Services", FeeGroup::Other},
    {"fee_Listing_Designer", FeeGroup::Other},
};

}

std::span<const FeeField> fee_fields()
{
    return fields;
}

FeeTotals calculate_fee_totals(const db::Record& seller_row)
{
    FeeTotals t;
    for (const FeeField& f : fields) {
        const core::Money amount = core::Money::from_db(seller_row.value(QLatin1String(f.name)));
        switch (f.group) {
        case FeeGroup::Insertion:
            t.insertion = t.insertion.clamped_plus(amount);
            break;
        case FeeGroup::Other:
            t.other = t.other.clamped_plus(amount);
            break;
        case FeeGroup::FinalValue:
            t.final_value = t.final_value.clamped_plus(amount);
            break;
        case FeeGroup::Credits:
            t.credits = t.credits.clamped_plus(amount);
            break;
        }
    }
    // A damaged row cannot overflow what is only shown.
    t.total = t.insertion.clamped_plus(t.other).clamped_plus(t.final_value).clamped_plus(t.credits);
    return t;
}

std::optional<QString> price_popup_caption(PricePopup popup, const QString& price_text, const QString& charges_text,
                                           const QLocale& locale, const QString& sign)
{
    // A blank box counts as zero, so price "12.50" with empty charges shows 12.50 alone; text that
    // typed_amount cannot read leaves the caption out.
    auto amount = [&](const QString& text) {
        return text.trimmed().isEmpty() ? std::optional<core::Money>(core::Money()) : core::typed_amount(text, locale, sign);
    };
    const auto price = amount(price_text);
    const auto charges = amount(charges_text);
    if (!price || !charges)
        return std::nullopt;
    // Only PricePlusShipping gets the shipping label; any other popup gets the total-charges one.
    const QString label = popup == PricePopup::PricePlusShipping ? QStringLiteral("Sale Price + Shipping = ")
                                                                 : QStringLiteral("Sale Price + Total Charges inc. Tax = ");
    return label + price->clamped_plus(*charges).to_currency_string(locale, sign);
}

}
