#pragma once

#include "views/view_table.h"

#include <QString>
#include <span>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::views {

// The eight entries of the "Purge Database" submenu, in their menu order.
enum class Purge {
    purge_nobid_mnu,
    purge_nobid_1_mnu,
    purge_complete_3_mnu,
    purge_complete_1_mnu,
    purge_unsuccess_bid_mnu,
    purge_unsuccess_bid_1_mnu,
    purge_complete_4_mnu,
    purge_complete_2_mnu,
};

// Which rows a purge removes, besides those whose transaction is complete.
enum class PurgeRows {
    all,            // every completed row
    no_bids,        // Id is "No Bids"
    not_won,        // the high bidder is not the account the purge is for
};

struct PurgeInfo {
    Purge purge;
    const char* menu;
    const char* caption;
    ViewTable table;
    // Only the rows of the current account; otherwise every account's.
    bool this_user_only;
    PurgeRows rows;
};

std::span<const PurgeInfo> purge_table();
const PurgeInfo& purge_info(Purge purge);

// The question asked before a purge of this table.
QString purge_confirmation(ViewTable table);

// The purge commands: each asks, saves the pending edits of the row shown,
// deletes its rows in one statement, refreshes its data control and reports
// how many rows went.
class PurgeCommands {
public:
    explicit PurgeCommands(core::AppContext& ctx) : ctx_(ctx) {}

    // The menu item's click. Returns the number of rows deleted; -1 when
    // the user said No or the book refused.
    qint64 run(Purge purge);

private:
    core::AppContext& ctx_;
};

}
