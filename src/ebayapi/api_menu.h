#pragma once

#include "core/api_menu_checks.h"

#include <QString>
#include <span>

namespace gavelry::ebayapi {

class UtilityCalls;

// The eBay items of the Help menu, for the window to build from. Items that
// are not shown exist in the menu but nothing makes them visible.
struct ApiMenuItem {
    const char* name;      // objectName of the QAction
    const char* caption;
    bool checkable;
    bool shown;
    // Where the item stands: at the top of the Help menu, after the update and
    // forum items, or at its end (after "About").
    enum class Place { Top, AfterForum, End } place;
};

std::span<const ApiMenuItem> api_menu_items();

// A check mark's state by item name; false for items without one.
bool api_menu_checked(const core::ApiMenuChecks& checks, const QString& name);
// The Click of a check-mark item: the mark flips, nothing else happens.
void api_menu_toggle(core::ApiMenuChecks& checks, const QString& name);
// The Click of a call item ("api_calls", "getreturnURL", "setreturnURL").
void api_menu_run(UtilityCalls& calls, const QString& name);

}
