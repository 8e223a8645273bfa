#pragma once

#include "views/auction_delete.h"
#include "views/duplicate_listing.h"
#include "views/housekeeping_hooks.h"
#include "views/purge_commands.h"

class QMenu;
class QMenuBar;

namespace gavelry::views {

// The housekeeping commands the main window's menus and list bar reach,
// sharing what they ask of the window. The window fills the hooks.
class Housekeeping {
public:
    explicit Housekeeping(core::AppContext& ctx) : ctx(ctx), purge(ctx), auction(ctx, hooks), duplicate(ctx) {}
    Housekeeping(const Housekeeping&) = delete;
    Housekeeping& operator=(const Housekeeping&) = delete;

    core::AppContext& ctx;
    HousekeepingHooks hooks;
    PurgeCommands purge;
    AuctionDelete auction;
    DuplicateListing duplicate;
};

// The menu bar's last menu and its one entry, which copies the current
// listing without its item number to the site eBay.
inline constexpr const char* duplicate_over_menu_title = "Duplicate";
inline constexpr const char* duplicate_auction_over_menu_caption = "Duplicate Auction No ID (site eBay)";

// Connects the housekeeping entries of the Database menu (db_menu) and the
// menu bar to the commands, finding each by its object name and adding the
// ones the window has not made: del_mnu (Ctrl+D), remove_unsubmit_mnu, the
// submenu Purge_db_mnu with its eight purges, remove_fees_mnu (Ctrl+R) in the
// submenu adv_update_mnu, and the menu duplicate_over_menu last on the bar
// with its entry duplicate_auction_over_menu.
// Enabling them per layout stays with change_active_buttons.
void install_housekeeping_menus(QMenuBar& bar, QMenu& db_menu, Housekeeping& housekeeping);

}
