/*
 * Refreshes the current buyer row's item from a GetItem reply. import_bidder_getitem_API reads the
 * current row and the view's table, filter and order, fetches the item, and looks up the account's
 * rows of it with matching_rows. Only when exactly one row is found does write_item rewrite it,
 * inside a transaction. On success and on a caught failure, the view is then rebuilt from the
 * saved source and moved back to the row, preferring the one just written. normal_pointer is
 * called on each path before a box or the final status is shown.
 */
#include "buyerimport/bidder_item_import.h"

#include "buyerimport/buying_list_rows.h"
#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/get_item_call.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/reply_values.h"

#include <optional>
#include <vector>

namespace gavelry::buyerimport {

namespace {

// One candidate row: its rowid, whether it is in contact (which guards seller, bidder, price and
// last update in write_item), and its stored end, used when the reply gives none.
struct MatchedRow {
    qint64 rowid = 0;
    bool contact = false;
    QVariant end;
};

// The account's rows of the item (not copies); the first two are enough to
// tell one from several.
std::vector<MatchedRow> matching_rows(db::Database& db, const QString& item, const QString& userid)
{
    std::vector<MatchedRow> found;
    // Rows with Duplicated set never match, and ordering by rowid makes the pair the oldest two.
    for (const db::Record& r : db.rows(QStringLiteral("SELECT rowid, Contact, \"End\" FROM Bidder WHERE item = ? AND "
                                                      "Duplicated = 0 AND username = ? ORDER BY rowid LIMIT 2"),
                                       {item, userid}))
        // A Null Contact counts as contacted: the guarded fields stay.
        found.push_back({r.value_at(0).toLongLong(), r.value_at(1).isNull() || r.value_at(1).toLongLong() != 0, r.value_at(2)});
    return found;
}

// Writes the item into its row. Throws db::DbError.
void write_item(core::AppContext& ctx, const MatchedRow& row, const ebayapi::GetItemCall::Result& result,
                const sellerimport::ListedItem& listed, bool reserve_met, qint64 offset_minutes)
{
    const ebayapi::TradingItem& t = result.item;
    // The seller's listing rules give the no-sale texts and the price.
    const sellerimport::ListingValues& v = listed.values;

    // Each time is parsed only when the reply has it, and add_dates then writes End, start and
    // Length only for those present.
    const std::optional<QDateTime> end = t.end_time ? ebayapi::parse_ebay_time(*t.end_time) : std::nullopt;
    const std::optional<QDateTime> start = t.start_time ? ebayapi::parse_ebay_time(*t.start_time) : std::nullopt;

    // Fields are collected in order and written by one UPDATE; a field not added keeps its stored
    // value.
    BidderFields c;
    auto put = [&](const char* name, const QVariant& value) { c.add(name, value); };
    put("item", listed.item);
    c.add_dates(start, end);
    if (listed.title)
        put("Title", *listed.title);
    // The row is stamped with the selected account and site, whatever it held before.
    put("username", ctx.selection.userid);
    put("site", ctx.selection.site);
    // siteid is written only when site_number knows the reply's site; otherwise the stored number
    // stays.
    if (t.site)
        if (const auto number = ebayapi::site_number(*t.site))
            put("siteid", *number);
    put("auction_type", v.listing_type);
    put("No_bids", v.bid_count);
    if (listed.description)
        put("Description1", *listed.description);
    if (listed.category)
        put("category", *listed.category);
    // The caller has already combined reserve_met with the row's own value, so this never turns a
    // stored 1 back to 0.
    put("Reserve_met", reserve_met ? 1 : 0);
    // A contacted row keeps what the user is working with, and only the listing facts above are
    // refreshed.
    if (!row.contact) {
        if (result.seller_id)
            put("Seller_id", sellerimport::kept_text(*result.seller_id, sellerimport::text_limit::short_text));
        if (result.seller_email)
            put("Seller_email", sellerimport::kept_text(*result.seller_email, sellerimport::text_limit::short_text));
        // No high bidder is the empty text, never Null: the purge of lost
        // auctions compares it with the account.
        put("Id", v.buyer_id.isNull() ? QStringLiteral("") : v.buyer_id);
        // An empty buyer e-mail is stored as a single blank rather than as empty text.
        put("email", v.buyer_email.isEmpty() ? QStringLiteral(" ") : v.buyer_email);
        // Without a price in the listing values, the stored price stays.
        if (v.price)
            put("Price", v.price->to_db());
        put("lastupdated", core::setting_date_time_text(ctx.clock.now()));
    }
    // Ended and won by someone else: a finished, lost auction. Never set back.
    const QDateTime now = ctx.clock.now();
    // now is relabelled as UTC without shifting its clock value, so 14:00 local becomes 14:00 UTC
    // and is compared as wall time with eBay's end.
    const QDateTime now_wall(now.date(), now.time(), Qt::UTC);
    std::optional<QDateTime> ends = end;
    // Without an end in the reply, the row's stored End text is parsed instead; with neither, the
    // auction is not judged ended.
    if (!ends && !row.end.isNull())
        ends = ebayapi::parse_ebay_time(row.end.toString());
    // When the account is the high bidder, the row stays open even past its end; with any other
    // buyer id, including none at all, a passed end marks it finished.
    if (ends && ctx.selection.userid != v.buyer_id && core::minutes_between(now_wall, *ends) - offset_minutes < 0) {
        put("Trans_comp", 1);
        put("Completed", 1);
    }

    // Only the given rowid is touched, and the caller's transaction makes the write all or
    // nothing.
    c.update(ctx.db_main, row.rowid);
}

}

void import_bidder_getitem_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    // Without views, a current row or an item number, the function returns before any call to eBay
    // and leaves the view as it is.
    const std::optional<CurrentBidderItem> current = current_bidder_item(ctx);
    if (!current)
        return;
    db::DataControl& bidder = current->bidder;
    const QString& item_id = current->item_id;
    // Saved before anything runs, because the refresh at the end reloads the view and this is the
    // row to fall back to.
    const qint64 current_rowid = bidder.rowid_at(bidder.current_index());
    // Read from the view rather than the database, so it is the value shown on the current row.
    const QVariant current_reserve_met = bidder.value(QStringLiteral("Reserve_met"));
    // The view to come back to.
    const QString table = bidder.table();
    const db::SqlCondition where = bidder.where();
    const QString order = bidder.order_sql();

    sellerimport::ImportRun run(ctx);
    qint64 updated = 0;
    QStringList refused;
    std::optional<qint64> refreshed_rowid;
    try {
        // Misc's hour difference in minutes shifts the ended test in write_item.
        const qint64 offset = ebay_hour_offset_minutes(ctx.db_main);
        ctx.status_bar.show_status(QStringLiteral("Getting Item Details ....."));
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        ebayapi::GetItemCall call(api);
        // Any throw from here on, in the call or the writes, lands in the catch below.
        const ebayapi::GetItemCall::Result result = call.Execute(item_id);
        if (!result.item.item_id || result.item.item_id->isEmpty()) {
            // eBay answered without the item: nothing to write.
            run.normal_pointer();
            sellerimport::item_missing_box(ctx.prompter);
            ctx.status_bar.show_status(sellerimport::import_end_text(false, 0, 0));
            return;
        }
        // A reserve once met stays met.
        const bool reserve_met =
            result.reserve_met || (!current_reserve_met.isNull() && current_reserve_met.toLongLong() != 0);

        // When listed_item sets refused, the item is not looked up at all, so nothing is written
        // and it is reported instead.
        const sellerimport::ListedItem listed = sellerimport::listed_item(result.item);
        const std::vector<MatchedRow> rows =
            listed.refused.isEmpty() ? matching_rows(ctx.db_main, listed.item, ctx.selection.userid) : std::vector<MatchedRow>{};
        if (!listed.refused.isEmpty())
            refused << sellerimport::shown_id(listed.item) + QStringLiteral(": ") + listed.refused;
        // Only a single row is certain to be the one meant.
        if (rows.size() == 1) {
            // The transaction commits only after write_item returns; a DbError leaves it
            // uncommitted and goes to the catch.
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            write_item(ctx, rows.front(), result, listed, reserve_met, offset);
            tx.commit();
            // Cleared only after the commit has succeeded.
            ctx.import_writing_flag = false;
            updated = 1;
            // Remembered so that the refreshed view stands on the written row.
            refreshed_rowid = rows.front().rowid;
        }
        // With zero rows or several rows, updated stays 0 and the end text reports no change
        // rather than a failure.
        ctx.status_bar.show_status(sellerimport::import_end_text(true, 0, updated, refused.size()));
        run.normal_pointer();
        // The first list is empty, and refused holds at most one entry here.
        sellerimport::report_unreadable_items(ctx, {}, refused);
    } catch (...) {
        // Taken first in the handler, before any other call.
        const sellerimport::ImportFailure failure = sellerimport::current_failure();
        run.normal_pointer();
        // updated tells the box whether the row had already been committed before the failure.
        sellerimport::report_general_import_failure(ctx, failure, {sellerimport::ImportKept::Rows::Auctions, updated}, item_id);
        ctx.status_bar.show_status(sellerimport::import_end_text(false, 0, updated));
    }

    // Reached on success and on failure alike, but not after the early return for a missing item.
    bidder.set_record_source(table, where, order);
    bidder.refresh();
    // If the written row is not in the reloaded view, the originally current row is sought
    // instead.
    if (!(refreshed_rowid && bidder.move_to_rowid(*refreshed_rowid)))
        bidder.move_to_rowid(current_rowid);
    ctx.views->refresh_grids();
}

}
