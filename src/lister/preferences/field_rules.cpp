#include "lister/preferences/field_rules.h"

#include "core/ebay_time.h"

namespace gavelry::lister {

namespace {
constexpr int region_count = 9;
constexpr int plus_regions = 2;
}

ListerFieldRules::ListerFieldRules(PreferenceControls& controls, FieldRuleLinks links)
    : c_(controls), links_(std::move(links))
{
}

void ListerFieldRules::change_counter_image()
{
    const QString text = c_.list_text(List::counter_combo);
    int shown = -1;
    if (text == QLatin1String("Honesty Style"))
        shown = 0;
    else if (text == QLatin1String("Green Led"))
        shown = 1;
    else if (text == QLatin1String("Hidden"))
        shown = 2;
    else if (text != QLatin1String("None") && text != QLatin1String("Counter Style"))
        return; // a text of no style leaves the previews as they are
    for (int i = 0; i < 3; ++i)
        c_.set_counter_image_shown(i, i == shown);
}

void ListerFieldRules::amount_box_changed(Box box)
{
    // A cleared amount box stays empty (Null when saved): a "0" put there
    // would stand before whatever the user types next.
    if (box == Box::Ipurhase_return_policy_txt && c_.text(box).isEmpty())
        c_.set_text(box, QStringLiteral(" "));
}

void ListerFieldRules::payby_chk_Click()
{
    const bool paypal = c_.ticked(Check::payby_chk, 0);
    c_.set_text(Box::paypal_txt, paypal && links_.account_email ? links_.account_email() : QString());
}

void ListerFieldRules::payshipping_chk_Click()
{
    // Unticking in here raises this rule again; it then finds the state it left.
    for (int keep = 0; keep < 3; ++keep) {
        if (!c_.ticked(Check::payshipping_chk, keep))
            continue;
        for (int other = 0; other < 3; ++other)
            if (other != keep)
                c_.set_ticked(Check::payshipping_chk, other, false);
    }
}

void ListerFieldRules::Ship_destination_opt_Click()
{
    const bool regions = c_.chosen(Option::Ship_destination_opt, plus_regions);
    for (int i = 0; i < region_count; ++i) {
        c_.set_check_enabled(Check::other_location_chk, i, regions);
        if (!regions)
            c_.set_ticked(Check::other_location_chk, i, false);
    }
}

void ListerFieldRules::shipping_cost_opt_Click()
{
    c_.set_instant_purchase_enabled(c_.chosen(Option::shipping_cost_opt, 1));
}

void ListerFieldRules::Schedule_opt_Click()
{
    if (!c_.chosen(Option::Schedule_opt, 1)) {
        c_.set_schedule_enabled(false);
        return;
    }
    if (links_.auction_end_time)
        links_.auction_end_time();
    // eBay's now on the seller's clock, as the boxes are read.
    const QDateTime now = core::ebay_time_as_local(links_.ebay_time ? links_.ebay_time() : QDateTime());
    // The date with the time: a date kept from before would start the
    // listing on another day than eBay's now.
    if (now.isValid())
        c_.set_schedule_start(now);
    c_.set_schedule_enabled(true);
}

}
