/*
 * Imports seller sales in two ways: all of the account's changed transactions over a time window,
 * or the transactions of the seller row now shown. Both paths pass walk_pages a fetch function for
 * their own eBay call. walk_pages walks the pages with PageWalk, turns each transaction into a
 * sale with sale_of, writes it through SaleRowWriter inside one database transaction and commits
 * only after the last page. end_of_run and failed report the outcome and both reset the pointer
 * through the run's ImportRun. Only the account-wide import stores the reply's time stamp as the
 * next window's start.
 */
#include "sellerimport/transactions_import.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/ebay_clock.h"
#include "ebayapi/get_seller_transactions_call.h"
#include "ebayapi/page_walk.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/reply_values.h"
#include "sellerimport/sale_rows.h"

#include <functional>
#include <optional>

namespace gavelry::sellerimport {

namespace {

// The number of days back from eBay's current time that is asked for when no usable stored start
// exists.
constexpr int window_days = 28;
// A stored start further back than this from tomorrow is not asked for.
constexpr int longest_window_days = 30;

// What the single-item import takes from the current row instead of the reply.
struct CurrentListing {
    QString item;
    QString title;
    QVariant siteid;
    QVariant currency; // the listing row's, for a sale whose reply names none
    // Filled from the first page's item. When it is set, sale_of reads the listing's values from
    // it instead of from each transaction's own item.
    std::optional<ebayapi::TradingItem> reply_item;
};

// Without a listing the sale comes from the transaction and its item alone. With one, the item,
// title and site come from the current row, the row's currency is used only when the reply gave
// none, and the refusal is worked out again: the listing-time refusal first, then the
// transaction's own only if the first is empty.
SaleTransaction sale_of(const ebayapi::TradingTransaction& t, const CurrentListing* listing)
{
    const ebayapi::TradingItem& item = listing && listing->reply_item ? *listing->reply_item : t.item;
    SaleTransaction s = sale_transaction(t, item);
    if (listing) {
        s.item = listing->item;
        s.title = listing->title;
        s.siteid = listing->siteid;
        if (s.currency.isNull())
            s.currency = listing->currency;
        // The item is the current row's: only the sale's own values and the
        // listing's times the reply gives can refuse it.
        s.refused = item_times_refusal(item);
        if (s.refused.isEmpty())
            s.refused = transaction_refusal(t);
    }
    return s;
}

// Asks for every page and writes all their sales in one transaction: a run
// that stops keeps nothing, and `counts` is set only once all is in. Returns
// the first page's stamp.
using FetchPage = std::function<ebayapi::TransactionsPage(int page_number)>;

// Tallies for one run. walk_pages copies them to the caller only after the commit, so a stopped
// run reports zero rows kept.
struct Counts {
    qint64 added = 0;
    qint64 updated = 0;
    QStringList unreadable_items;
    QStringList refused_items;
};

QString walk_pages(core::AppContext& ctx, ImportRun& run, const FetchPage& fetch, CurrentListing* listing, Counts& counts)
{
    SaleRowWriter writer(ctx.db_main, ctx.selection.userid, ctx.selection.site, ctx.clock.now());
    QString stamp;
    ebayapi::PageWalk walk;
    Counts stored;
    std::optional<db::Transaction> tx;
    for (;;) {
        const int page_number = walk.page_number();
        ebayapi::TransactionsPage page = fetch(page_number);
        // Each entry is keyed by item id and transaction id joined with a slash, with an empty
        // part where the reply leaves one out.
        ebayapi::PageSeen seen{page.has_more_transactions, page.reply.pagination, {}};
        for (const ebayapi::TradingTransaction& t : page.transactions)
            seen.entries.push_back(t.item.item_id.value_or(QString()) + QLatin1Char('/') +
                                   t.transaction_id.value_or(QString()));
        walk.check(seen);
        ctx.status_bar.show_status(QStringLiteral("Updating Seller Transaction ....."));
        // Only page 1's stamp and item are kept. A three-page run returns page 1's stamp even
        // though pages 2 and 3 arrive later.
        if (page_number == 1) {
            stamp = page.reply.timestamp;
            if (listing)
                listing->reply_item = page.item;
        }
        // The transaction opens only after the first page has been fetched and checked, so a
        // failure there never opens one.
        if (!tx)
            tx.emplace(ctx.db_main);
        for (const ebayapi::TradingTransaction& t : page.transactions) {
            run.writing_rows();
            const SaleTransaction sale = sale_of(t, listing);
            switch (writer.write(sale)) {
            case SaleRowWriter::Outcome::Added: ++stored.added; break;
            case SaleRowWriter::Outcome::Updated: ++stored.updated; break;
            case SaleRowWriter::Outcome::Refused: break;
            }
            ctx.status_bar.show_status(QStringLiteral("Adding/Updating Item Number ") + sale.item);
            ctx.import_writing_flag = false;
        }
        stored.unreadable_items += writer.take_unreadable_items();
        stored.refused_items += writer.take_refused_items();
        if (!walk.next(seen)) {
            // This is the only exit from the loop. tx is always set here because it is emplaced
            // before any page is written.
            tx->commit();
            counts = stored;
            return stamp;
        }
    }
}

// Reports the run as completed and lists the unreadable and refused items.
void end_of_run(core::AppContext& ctx, ImportRun& run, const Counts& counts)
{
    ctx.status_bar.show_status(transactions_end_text(true, counts.added, counts.updated, counts.refused_items.size()));
    run.normal_pointer();
    report_unreadable_items(ctx, counts.unreadable_items, counts.refused_items);
}

// Called only as the first step of a catch block, so current_failure reads the exception being
// handled.
void failed(core::AppContext& ctx, ImportRun& run, const Counts& counts)
{
    const ImportFailure failure = current_failure();
    run.normal_pointer();
    // Set once the sales are committed: what they count was kept.
    report_general_import_failure(ctx, failure, {ImportKept::Rows::Sales, counts.added + counts.updated});
    ctx.status_bar.show_status(transactions_end_text(false, counts.added, counts.updated, counts.refused_items.size()));
    report_unreadable_items(ctx, counts.unreadable_items, counts.refused_items);
}

}

// For example, completed with 3 added and 5 updated reads "Importing Transactions Completed.  3
// Auctions Added.  5 Auctions Updated." followed by refused_text(0).
QString transactions_end_text(bool completed, qint64 added, qint64 updated, qint64 refused)
{
    return (completed ? QStringLiteral("Importing Transactions Completed.  ")
                      : QStringLiteral("Importing Transactions Stopped.  ")) +
           QString::number(added) + QStringLiteral(" Auctions Added.  ") + QString::number(updated) +
           QStringLiteral(" Auctions Updated.") + refused_text(refused);
}

void import_seller_transactions_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    ImportRun run(ctx);
    Counts counts;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        const QDateTime now = ebayapi::ebay_now(ctx, api);
        const QString& userid = ctx.selection.userid;
        const QDateTime end = now.addDays(1);
        const auto stored = ctx.settings.get_date_time(core::setting::sellertransaction_modtime, now, ctx.locale, userid);
        // A start 40 days back spans 41 days to tomorrow, which is over 30, so the window is reset
        // to the last 28 days. A start 10 days back is kept as it is.
        QDateTime start = stored ? *stored : now.addDays(-window_days);
        if (core::days_between(start, end) > longest_window_days)
            start = now.addDays(-window_days);

        ebayapi::GetSellerTransactionsCall call(api);
        // The lambda captures call, start and end by reference, and walk_pages calls it only while
        // they are still in scope.
        const QString stamp = walk_pages(
            ctx, run, [&](int page) { return call.Execute({start, end, page}); }, nullptr, counts);

        end_of_run(ctx, run, counts);
        // A stamp that does not parse leaves the stored start unchanged, so the next run asks for
        // the same window again.
        if (const auto t = ebayapi::parse_ebay_time(stamp))
            ctx.settings.set_date_time(core::setting::sellertransaction_modtime, *t, userid);
        if (ctx.views)
            ctx.views->auction_filter();
    } catch (...) {
        failed(ctx, run, counts);
    }
}

void import_seller_transactions_singleauctiononly_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    // Without a view or a current seller row the import returns before any ImportRun is made or
    // any status is shown.
    if (!ctx.views || !ctx.views->seller().has_current())
        return;
    ImportRun run(ctx);
    Counts counts;
    try {
        db::DataControl& seller = ctx.views->seller();
        CurrentListing listing;
        listing.item = seller.value(QStringLiteral("item")).toString();
        listing.title = seller.value(QStringLiteral("Title")).toString();
        listing.siteid = seller.value(QStringLiteral("siteid"));
        // The currency is worked out from the site id, the bulk-listing site id and the currency
        // column together.
        listing.currency = ebayapi::written_currency(listing.siteid, seller.value(QStringLiteral("Bulk_list_siteid")),
                                                     seller.value(QStringLiteral("currency")));
        // An empty item number returns inside the try, after ImportRun starts, and makes no call
        // to eBay.
        if (listing.item.isEmpty())
            return;

        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        const QDateTime now = ebayapi::ebay_now(ctx, api);
        ebayapi::GetItemTransactionsCall call(api);
        // The stamp is discarded. Each run asks for a fixed window from 28 days ago to tomorrow.
        walk_pages(
            ctx, run,
            [&](int page) { return call.Execute({listing.item, now.addDays(-window_days), now.addDays(1), page}); },
            &listing, counts);

        end_of_run(ctx, run, counts);
        ctx.views->auction_filter();
    } catch (...) {
        failed(ctx, run, counts);
    }
}

}
