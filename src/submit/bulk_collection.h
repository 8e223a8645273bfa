#pragma once

#include "submit/bulk_item_data.h"
#include "submit/bulk_run.h"

#include <QString>
#include <functional>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::db {
class Database;
}

namespace gavelry::submit {

// What the bulk listing needs from the window; each hook may be empty.
struct BulkListingHooks {
    // Runs the listing editor's check (a failure is shown and leaves
    // ctx.listing_check_failed set).
    std::function<void()> check_essential_listing_data;
    // Builds the request of the seller row with this rowid as the book holds
    // it, once the window's pending edits are in the book.
    std::function<BulkItemData(qint64 rowid)> create_bulk_item_data;
    // Stores the Lister's listing preferences as the page shows them; false
    // when they hold refused text (it has said so) and nothing may be sent.
    std::function<bool()> save_bulk_listing_values;
    // SSTab1's page (0 the list, 4 the browser, 5 the listing editor).
    std::function<void(int)> show_page;
    // The grid's bulk view: the three bulk columns shown and the only ones
    // editable (true), or hidden and locked again (false).
    std::function<void(bool)> set_bulk_columns;
    // Listing toolbar buttons 1 and 2 on or off.
    std::function<void(bool)> set_listing_buttons;
    // Switches the listing editor's page on.
    std::function<void()> enable_editor_page;
    // The view's order, "ORDER BY ...".
    std::function<QString()> order_sql;
    // Shows the results page that the run wrote.
    std::function<void()> show_results_page;
};

// The bulk listing collection (tagged seller rows of the current account,
// each with its stored request and site) and the commands of the list
// bar's BulkList group.
class BulkListing {
public:
    BulkListing(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, BulkListingHooks hooks,
                net::HttpClient::Options http = {});

    BulkListingHooks& hooks() { return hooks_; }

    // The Bulk List cell of seller grid row `row` was stored: checks the
    // listing and stores its request and site on the row, or leaves the
    // row's stored request alone (and the cell is taken back).
    void bulk_list_cell_changed(qint64 row);
    void show_bulk_listing_auctions();
    void hide_bulk_list_auctions();
    void clear_bulklist_tags();
    void submit_bulk_auctions_to_ebay();

private:
    void show_bulk_view();
    void show_status_view();

    core::AppContext& ctx_;
    const ebayapi::CredentialSource& secrets_;
    BulkListingHooks hooks_;
    net::HttpClient::Options http_;
};

// One transaction: the row's Bulk_list_siteid, Bulk_data, the duration
// the request carries (Length) and the preferences it was made with, so the
// book holds what is listed.
void store_bulk_request(db::Database& db, qint64 rowid, int site_id, const BulkItemData& data);

}
