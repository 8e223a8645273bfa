#pragma once

#include <QString>
#include <QDateTime>

namespace gavelry::lister {

// The control arrays of the "Lister (F7)" page that the preferences and the
// field rules touch, by the page's own names.
enum class Check { payby_chk, payshipping_chk, other_location_chk, display_chk };
enum class Option { gallery_opt, Sell_format_opt, Escrow_opt, Ship_destination_opt, shipping_cost_opt, Schedule_opt };
enum class List { list_region_combo, country_loc_combo, gift_icon_combo, Ipurhase_Sale_tax_loc_combo, counter_combo };
enum class Box {
    Ipurhase_S_and_H_txt,
    Ipurhase_Add_ship_txt,
    Ipurhase_sales_tax_txt,
    ship_insure_txt,
    Ipurhase_return_policy_txt,
    paypal_txt,
};

// What the preference rules do to the page. The page implements it; a
// change made through it raises the control's own change notification, as a
// user's change would (and so runs the field rules wired to it).
class PreferenceControls {
public:
    virtual ~PreferenceControls() = default;

    virtual bool ticked(Check array, int element) const = 0;
    virtual void set_ticked(Check array, int element, bool ticked) = 0;
    virtual bool check_enabled(Check array, int element) const = 0;
    virtual void set_check_enabled(Check array, int element, bool enabled) = 0;

    virtual bool chosen(Option array, int element) const = 0;
    // Choosing turns the group's other options off; turning one off leaves
    // the group with none on.
    virtual void choose(Option array, int element) = 0;
    virtual void turn_off(Option array, int element) = 0;

    // The list's text; it need not be one of its entries.
    virtual QString list_text(List list) const = 0;
    // Sets the text and selects the entry with exactly that text, or none.
    virtual void show_list_text(List list, const QString& text) = 0;
    virtual void select_list_entry(List list, int index) = 0;

    virtual QString text(Box box) const = 0;
    virtual void set_text(Box box, const QString& text) = 0;

    // honestyimage_0 to _2, the counter previews.
    virtual void set_counter_image_shown(int index, bool shown) = 0;
    // Frame1_8, "Instant Purchase".
    virtual void set_instant_purchase_enabled(bool enabled) = 0;
    // ctDEdit1_5 and ctDate1.
    virtual void set_schedule_enabled(bool enabled) = 0;
    // The schedule boxes' date and time (minutes), on the seller's clock.
    virtual void set_schedule_start(const QDateTime& local) = 0;
};

}
