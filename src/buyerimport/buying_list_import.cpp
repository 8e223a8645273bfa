/*
 * Reads the buyer's four My eBay lists in one GetMyeBayBuying call and writes each entry through a
 * single BuyerRowWriter inside one transaction: watch first, then bid, lost and won. The order
 * matters, because a later list's write of the same item sees the row an earlier list added or
 * changed, and the won list runs last. Counts are kept in the run_ locals and copied into added
 * and updated only after the commit, so a failure report counts only rows that were committed.
 */
#include "buyerimport/buying_list_import.h"

#include "buyerimport/buying_list_rows.h"
#include "core/app_context.h"
#include "ebayapi/api_context.h"
#include "ebayapi/get_myebay_buying_call.h"
#include "platform/db/database.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"

namespace gavelry::buyerimport {

using sellerimport::ImportFailure;

void import_biddingwatchinglist_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets,
                                    const std::function<void()>& show_list_page)
{
    sellerimport::ImportRun run(ctx);
    qint64 added = 0;
    qint64 updated = 0;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        ctx.status_bar.show_status(QStringLiteral("Updating Bidder Auctions ....."));
        if (show_list_page)
            show_list_page();
        const QString userid = ctx.selection.userid;
        const qint64 offset = ebay_hour_offset_minutes(ctx.db_main);

        ebayapi::GetMyeBayBuyingCall call(api);
        const ebayapi::BuyingLists lists = call.Execute();

        BuyerRowWriter writer(ctx.db_main, userid, ctx.selection.site, ctx.clock.now(), offset);
        qint64 run_added = 0;
        qint64 run_updated = 0;
        // values_of gives the BuyerListValues of one entry for its list; a list that eBay did not
        // return is skipped.
        auto write_list = [&](const std::optional<std::vector<ebayapi::BuyingItem>>& list, auto values_of) {
            if (!list)
                return;
            for (const ebayapi::BuyingItem& entry : *list) {
                // An entry that names no item has nothing of its own to write.
                if (!entry.item.item_id || entry.item.item_id->trimmed().isEmpty())
                    continue;
                // LeftAlone and Refused add to neither count; the writer collects the refused
                // entries itself.
                switch (writer.write(entry, values_of(entry))) {
                case BuyerRowWriter::Outcome::Added: ++run_added; break;
                case BuyerRowWriter::Outcome::Updated: ++run_updated; break;
                case BuyerRowWriter::Outcome::LeftAlone:
                case BuyerRowWriter::Outcome::Refused: break;
                }
                // Shown for every entry that names an item, whether or not it was written.
                ctx.status_bar.show_status(QStringLiteral("Adding/Updating Item Number ") + *entry.item.item_id);
            }
        };
        {
            // A throw in any list leaves the transaction uncommitted and skips the copying of the
            // counts below.
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            write_list(lists.watch, [](const ebayapi::BuyingItem&) { return watch_list_values(); });
            write_list(lists.bid, [&](const ebayapi::BuyingItem& e) { return bid_list_values(e, userid); });
            write_list(lists.lost, [](const ebayapi::BuyingItem& e) { return lost_list_values(e); });
            write_list(lists.won, [&](const ebayapi::BuyingItem& e) { return won_list_values(e, userid); });
            tx.commit();
        }
        added = run_added;
        updated = run_updated;
        const QStringList refused = writer.take_refused_items();

        ctx.import_writing_flag = false;
        ctx.status_bar.show_status(sellerimport::import_end_text(true, added, updated, refused.size()));
        run.normal_pointer();
        sellerimport::report_unreadable_items(ctx, {}, refused);
        // Kept as it always was; nothing reads it back.
        ctx.settings.set(core::setting::bidderlist_starttime, ctx.from_date_string, userid);
        // Applies the view's filter again so that the written rows show.
        if (ctx.views)
            ctx.views->auction_filter();
    } catch (...) {
        const ImportFailure failure = sellerimport::current_failure();
        run.normal_pointer();
        // Set once the rows are committed: what they count was kept.
        sellerimport::report_general_import_failure(ctx, failure, {sellerimport::ImportKept::Rows::Auctions, added + updated});
        ctx.status_bar.show_status(sellerimport::import_end_text(false, added, updated));
    }
}

}
