#pragma once

#include "views/housekeeping_hooks.h"

#include <QString>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::views {

// The commands on the current row of the view: delete it, reset the eBay
// fees stored on it, take away its unsubmitted status.
class AuctionDelete {
public:
    AuctionDelete(core::AppContext& ctx, const HousekeepingHooks& hooks) : ctx_(ctx), hooks_(hooks) {}

    // Asks, then deletes the current row of the view shown and ends on the
    // list page. The seller view keeps its last row. True when a row went.
    bool delete_auction();
    // "Delete Auction" (Ctrl+D) and the list bar's item of the same name:
    // the delete, then the view total.
    void del_mnu_Click();
    // "Remove All Fees (this auction only)" (Ctrl+R): zeroes the fees of the
    // current account's rows of the current seller row's item.
    void remove_fees_mnu_Click();
    // "Remove Unsubmitted Auction Status (this auction only)": the current
    // seller row is neither pending nor tagged for bulk listing any more.
    void remove_unsubmit_mnu_Click();

private:
    void select_page(int page);

    core::AppContext& ctx_;
    const HousekeepingHooks& hooks_;
};

}
