/*
 * Points the buyer list bar's two import commands at the buyerimport functions, giving each the
 * shared context and this class's StoredCredentials; the bidding and watching import also gets a
 * callback that switches SSTab1 to page 0.
 */
#include "app/buyer_imports.h"

#include "buyerimport/bidder_item_import.h"
#include "buyerimport/buying_list_import.h"
#include "navigation/listbar_rules.h"

#include <QTabWidget>
#include <QWidget>

namespace gavelry::app {

BuyerImports::BuyerImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands)
    : ctx_(ctx), credentials_(ctx)
{
    // Captures this and window, so both must outlive the commands.
    commands.import_biddingwatchinglist_API = [this, &window] {
        buyerimport::import_biddingwatchinglist_API(ctx_, credentials_, [&window] {
            // Setting the page runs its refresh when another page was shown.
            if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
                tabs->setCurrentIndex(0);
        });
    };
    commands.import_bidder_getitem_API = [this] { buyerimport::import_bidder_getitem_API(ctx_, credentials_); };
}

}
