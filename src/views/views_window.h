#pragma once

#include <QString>

namespace gavelry::views {

// What the view handlers ask of the main window around the lists and grids.
// Every hook does nothing by default, so a window (or a test) fills only
// the ones it has.
class ViewsWindow {
public:
    virtual ~ViewsWindow() = default;

    // Shows and enables the record panel's controls and menus for the layout.
    virtual void change_active_buttons() {}
    // Rebuilds the list bar for the layout.
    virtual void add_remove_listbar_icons() {}
    // SSTab1: the page shown; showing another page runs its refresh.
    virtual int current_page() const { return 0; }
    virtual void set_current_page(int /*page*/) {}
    virtual void set_page_enabled(int /*page*/, bool /*enabled*/) {}
    virtual void tab_refresh() {}
    virtual void set_window_caption(const QString& /*caption*/) {}
    // The fee boxes of the record panel for the current row.
    virtual void calculate_fee_display() {}
    // The buyer view's three amount panels, shown again in the currency format.
    virtual void format_amount_panels() {}
};

// Pages of SSTab1 the views switch to or lock.
inline constexpr int list_page = 0;
inline constexpr int browser_page = 4;
inline constexpr int listing_page = 5;

}
