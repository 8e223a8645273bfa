/*
 * Connects the main window's bulk listing to submit::BulkListing. The constructor fills the
 * BulkListingHooks with callbacks into the window, the Lister and the seller grid, and points the
 * list bar's BulkList commands and the grid's Bulk List cell changes at bulk_. When a row's
 * request is needed, build_request saves the bulk listing values and the grid's pending edits
 * first, then tags the row's request from the book. Every hook and command captures this, so the
 * wiring has to outlive the window's command slots and the views' connection.
 */
#include "app/bulk_listing.h"

#include "browser/browser_page.h"
#include "core/app_context.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/lister_wiring.h"
#include "lister/widgets/listing_editor_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "submit/book_listing.h"
#include "submit/listing_editor_snapshot.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>

namespace gavelry::app {

// Members are built in declaration order, so credentials_ is ready before bulk_ is given it.
BulkListingWiring::BulkListingWiring(mainwindow::frmmainfrm& window, lister::ListerWiring& lister,
                                     db::DataControl& setup_row, net::HttpClient::Options http)
    : window_(window), lister_(lister), setup_row_(setup_row), credentials_(window.context()),
      bulk_(window.context(), credentials_, {}, std::move(http))
{
    submit::BulkListingHooks& h = bulk_.hooks();
    h.check_essential_listing_data = [this] { lister_.editor().check_essential_listing_data(); };
    h.create_bulk_item_data = [this](qint64 rowid) { return build_request(rowid); };
    // A window without this seam counts as saved; only a seam that returns false stops the bulk
    // listing.
    h.save_bulk_listing_values = [this] {
        return !window_.seams.save_bulk_listing_values || window_.seams.save_bulk_listing_values();
    };
    h.show_page = [this](int page) { window_.SSTab1().setCurrentIndex(page); };
    h.set_bulk_columns = [this](bool on) {
        if (auto* grid = window_.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid"))) {
            grid->set_bulk_columns_visible(on);
            // Keeps the current row while putting the current cell in its first column.
            grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), 0));
        }
    };
    h.set_listing_buttons = [this](bool on) {
        // The browser page may not exist yet; only listing buttons 1 and 2 are switched, and a
        // missing button is skipped.
        if (browser::BrowserPage* browser = window_.browser())
            for (int button : {1, 2})
                if (QAction* action = browser->listing_button(button))
                    action->setEnabled(on);
    };
    h.enable_editor_page = [this] { window_.SSTab1().setTabEnabled(5, true); };
    h.order_sql = [this] { return window_.auction_views().order_clause().sql(); };
    h.show_results_page = [this] {
        // Through page 0, so the browser page refreshes even when it is shown.
        window_.SSTab1().setCurrentIndex(0);
        window_.SSTab1().setCurrentIndex(4);
    };

    QObject::connect(&window.auction_views(), &views::AuctionViews::bulk_list_cell_changed, &window,
                     [this](qint64 row) { bulk_.bulk_list_cell_changed(row); });
    navigation::ListBarCommands& commands = window.navigation().listbar().commands();
    commands.show_bulk_listing_auctions = [this] { bulk_.show_bulk_listing_auctions(); };
    commands.submit_bulk_auctions_to_ebay = [this] { bulk_.submit_bulk_auctions_to_ebay(); };
    commands.clear_bulklist_tags = [this] { bulk_.clear_bulklist_tags(); };
    commands.hide_bulk_list_auctions = [this] { bulk_.hide_bulk_list_auctions(); };
}

submit::BulkItemData BulkListingWiring::build_request(qint64 rowid)
{
    core::AppContext& ctx = window_.context();
    // What the Lister shows is in the book first: the row's pending edits and
    // the listing preferences; the request is then made from the book.
    if (window_.seams.save_bulk_listing_values && !window_.seams.save_bulk_listing_values()) {
        submit::BulkItemData refused;
        refused.problems << QStringLiteral("Listing Preferences");
        return refused;
    }
    // Pending grid edits go into the book here, before tag_request reads the row from ctx.db_main.
    window_.auction_views().save_data_changed();
    // Tagged with the preferences the Lister shows, which the row keeps.
    return submit::tag_request(ctx.db_main, rowid, ctx.selection.userid, lister_.shown_preferences());
}

}
