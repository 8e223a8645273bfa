/*
 * Fills the list bar's command slots and the import commands' hooks with calls into the seller
 * import functions. All of them share the one context and the one credentials_ object.
 * credentials_ is declared before listing_, so it is built before listing_ receives it.
 */
#include "app/seller_imports.h"

#include "ebayapi/ebay_clock.h"
#include "navigation/listbar_rules.h"
#include "sellerimport/item_refresh.h"
#include "sellerimport/seller_events_import.h"
#include "sellerimport/transactions_import.h"
#include "sellerimport/widgets/import_days_frm.h"

#include <QTabWidget>
#include <QWidget>

namespace gavelry::app {

SellerImports::SellerImports(core::AppContext& ctx, QWidget& window, navigation::ListBarCommands& commands)
    : ctx_(ctx), credentials_(ctx), listing_(ctx, credentials_), import_commands_(ctx, {})
{
    sellerimport::ImportCommandHooks& hooks = import_commands_.hooks();
    hooks.show_list_page = [&window] {
        // Setting the page runs its refresh when another page was shown.
        if (auto* tabs = window.findChild<QTabWidget*>(QStringLiteral("SSTab1")))
            tabs->setCurrentIndex(0);
    };
    hooks.ebay_now = [this] { return ebayapi::ebay_now_before_import(ctx_, credentials_); };
    hooks.show_import_days_frm = [this, &window] {
        // The hook is read again at each click, so the form gets whatever ebay_now holds then.
        sellerimport::show_import_days_frm(ctx_, import_commands_.hooks().ebay_now, &window);
    };
    hooks.import_sellerlisting_API = [this] { listing_.import_sellerlisting_API(); };
    hooks.import_seller_transactions_API = [this] { sellerimport::import_seller_transactions_API(ctx_, credentials_); };
    hooks.import_seller_transactions_singleauctiononly_API = [this] {
        sellerimport::import_seller_transactions_singleauctiononly_API(ctx_, credentials_);
    };

    commands.import_sellerevents_API = [this] { sellerimport::import_sellerevents_API(ctx_, credentials_); };
    // These copy the hooks' functions, so the list bar and the import commands run the same calls;
    // a later change to one copy does not reach the other.
    commands.import_sellerlisting_API = hooks.import_sellerlisting_API;
    commands.import_seller_transactions_API = hooks.import_seller_transactions_API;
    commands.import_seller_getitem_API = [this] { sellerimport::import_seller_getitem_API(ctx_, credentials_); };
    commands.import_sell_btn = [this] { import_commands_.import_sell_btn(); };
    // The chosen period's item number goes on unchanged.
    commands.import_transactions_period = [this](int item) { import_commands_.import_transactions_period(item); };
}

}
