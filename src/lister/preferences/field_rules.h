#pragma once

#include "lister/preferences/preference_controls.h"

#include <QDateTime>
#include <functional>

namespace gavelry::lister {

// What the field rules read of the rest of the window. An unset link reads
// an empty text or an invalid time, or does nothing.
struct FieldRuleLinks {
    // The Setup page's e-mail box, the account's UserEmail.
    std::function<QString()> account_email;
    // The record panel's time left, start and end of the current row.
    std::function<void()> auction_end_time;
    // eBay's clock as last computed.
    std::function<QDateTime()> ebay_time;
};

// The listing editor's field rules: the page raises one of these on the
// control's change notification, whether the user or code made the change.
// Each looks at fixed elements, whichever element changed.
class ListerFieldRules {
public:
    ListerFieldRules(PreferenceControls& controls, FieldRuleLinks links);

    // counter_combo: the preview of the chosen counter style.
    void change_counter_image();
    // The return policy never stays empty; a cleared amount box does.
    void amount_box_changed(Box box);
    // paypal_txt shows the account's e-mail while PayPal is ticked.
    void payby_chk_Click();
    // At most one of who pays shipping: the lowest ticked box stays.
    void payshipping_chk_Click();
    // Region boxes only while "Will ship to Site plus these other locations" is chosen.
    void Ship_destination_opt_Click();
    // "Instant Purchase" only while the shipping costs are known.
    void shipping_cost_opt_Click();
    // The schedule boxes, preset from eBay's clock when a schedule is chosen.
    void Schedule_opt_Click();

private:
    PreferenceControls& c_;
    FieldRuleLinks links_;
};

}
