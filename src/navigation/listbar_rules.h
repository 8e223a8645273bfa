#pragma once

#include "core/command_start.h"
#include "navigation/listbar_layouts.h"

#include <QString>
#include <functional>
#include <span>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::navigation {

class NavigationWindow;

// The two right-click menus of the seller's "Tasks" group.
enum class PeriodMenu { transactions, fees };

struct PeriodMenuItem {
    const char* object_name;
    const char* caption;
};

// Menu object name and items in menu order; the captions are set each time
// before the menu opens.
const char* period_menu_name(PeriodMenu menu);
std::span<const PeriodMenuItem> period_menu_items(PeriodMenu menu);

// The commands the list bar starts. Each belongs to another part of the
// program; one that is unset does nothing.
struct ListBarCommands {
    std::function<void()> exit_program;

    std::function<void()> import_sellerevents_API;
    std::function<void()> import_sellerlisting_API;
    std::function<void()> import_seller_transactions_API;
    std::function<void()> import_sell_btn;
    std::function<void()> import_seller_getitem_API;
    std::function<void()> import_biddingwatchinglist_API;
    std::function<void()> import_bidder_getitem_API;

    std::function<void()> add_new_auction;
    std::function<void()> edit_advanced;
    std::function<void()> delete_auction;
    // The copy goes to this account and site (duplicate_target_userid, duplicate_target_site).
    std::function<void(const QString& target_userid, const QString& target_site)> duplicate_auction_noid;
    std::function<void()> duplicate_auction_withid;

    std::function<void()> API_relist_auction;
    std::function<void()> show_bulk_listing_auctions;
    std::function<void()> submit_bulk_auctions_to_ebay;
    std::function<void()> clear_bulklist_tags;
    std::function<void()> hide_bulk_list_auctions;

    std::function<void()> view_search_page;
    std::function<void()> view_bulkmail;
    std::function<void()> view_myebay_page;
    std::function<void()> view_account_page;
    std::function<void()> view_system_status_page;
    std::function<void()> view_gavelry_support_page;
    std::function<void()> view_paypal_home_page;

    // The record panel shows the current seller row again, pending edits included.
    std::function<void()> show_seller_row;

    // An item of a period menu was chosen (position from 0 in menu order):
    // the transactions import or the account fee import from that start.
    std::function<void(int item)> import_transactions_period;
    std::function<void(int item)> import_fees_period;
};

// Opens a period menu at the pointer with these captions.
using PeriodMenuPopup = std::function<void(PeriodMenu menu, std::span<const PeriodMenuItem> items)>;

// The list bar's item click, tip request and right click, decided by the
// layout shown and the group and item numbers (from 1).
class ListBarRules {
public:
    ListBarRules(core::AppContext& ctx, NavigationWindow& window, ListBarModel& bar, ListBarCommands commands,
                 PeriodMenuPopup popup = {});

    ListBarCommands& commands() { return commands_; }

    // The item's entry in the window's command table, and how it starts.
    static QString command_name(ListBarLayout layout, int group, int item);
    static core::CommandKind item_kind(ListBarLayout layout, int group, int item);
    // How the item of the layout shown starts.
    core::CommandKind kind_of(int group, int item) const { return item_kind(layout(), group, item); }

    // The main window's load: the seller layout on the bar's designed group 1.
    void build_at_load();
    // The layout switch: rebuilt for the layout shown.
    void add_remove_listbar_icons();

    void ctListBar1_ItemClick(int group, int item);
    void ctListBar1_TipRequest(int group, int item);
    void ctListBar1_RightClick(int group, int item);
    void period_menu_chosen(PeriodMenu menu, int item);

    // "Import Wizard": seller events, listings and transactions in turn,
    // stopping at an eBay error or at a failure the next import would meet
    // again (shown once).
    void import_wizard();

private:
    ListBarLayout layout() const;
    void seller_click(int group, int item);
    void buyer_click(int group, int item);
    void view_click(int item);
    void get_auction_details();
    void sum_grid();
    // The item has passed the command start (ctListBar1_ItemClick).
    static void run(const std::function<void()>& command)
    {
        if (command)
            command();
    }
    static void show(const std::function<void()>& command) { run(command); }

    core::AppContext& ctx_;
    NavigationWindow& window_;
    ListBarModel& bar_;
    ListBarCommands commands_;
    PeriodMenuPopup popup_;
};

}
