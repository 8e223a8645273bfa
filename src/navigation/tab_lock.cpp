#include "navigation/tab_lock.h"

#include "navigation/navigation_window.h"

#include <algorithm>

namespace gavelry::navigation {

namespace {

// The menu bar's own "Duplicate Auction No ID" too: it writes a row and
// applies the view again, which would read the Setup page's row over the
// edits being made there.
// The whole free filter too: typing a value unticks it and runs the view,
// which would leave the Setup page for the list page it locked.
constexpr const char* locked[] = {
    "Auction_type_lst", "Userid_lst", "site_lst",  "Auction_status_lst", "ctListBar1",
    "Apply_flt_chk",    "field_lst",  "compare_lst", "Filter_value_txt", "print_filter_btn",
    "tab_views_mnu",    "File_menu",  "db_menu",   "help_menu",          "duplicate_auction_over_menu",
    // Its title on the menu bar, greyed with its entry.
    "duplicate_over_menu",
};

}

TabLock::TabLock(NavigationWindow& window, std::function<void()> fill_colour_swatches)
    : window_(window), fill_colour_swatches_(std::move(fill_colour_swatches))
{
}

std::span<const char* const> TabLock::locked_controls()
{
    return locked;
}

void TabLock::set_controls_enabled(bool enabled)
{
    for (const char* name : locked)
        window_.set_enabled(QLatin1String(name), enabled);
}

void TabLock::disable_tabs()
{
    // The page shown stays selectable: the lock keeps the user on it, and a
    // tab control moves the selection off a tab that is disabled.
    const int shown = window_.current_page();
    // Locked again while locked: the pages shut before the first lock stay the ones kept shut.
    const bool first = !locked_;
    locked_ = true;
    if (first)
        shut_before_.clear();
    for (int page = 0; page < window_.page_count(); ++page) {
        if (page == shown)
            continue;
        if (first && !window_.page_enabled(page))
            shut_before_.push_back(page);
        window_.set_page_enabled(page, false);
    }
    set_controls_enabled(false);
    // Enabled again only by the account commands that need them (add, rename).
    window_.set_enabled(QStringLiteral("setup_txt_0"), false);
    window_.set_enabled(QStringLiteral("setup_txt_1"), false);
    if (fill_colour_swatches_)
        fill_colour_swatches_();
    window_.set_checked(QStringLiteral("setup_chk_6"), false);
}

void TabLock::enable_tabs()
{
    for (int page = 0; page < window_.page_count(); ++page)
        window_.set_page_enabled(page, std::ranges::find(shut_before_, page) == shut_before_.end());
    shut_before_.clear();
    locked_ = false;
    window_.set_current_page(list_page);
    set_controls_enabled(true);
}

}
