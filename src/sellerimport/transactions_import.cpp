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
#include "sellerimport/sale_rows.h"

#include <functional>

namespace gavelry::sellerimport {

namespace {

constexpr int window_days = 28;
// A stored start further back than this from tomorrow is not asked for.
constexpr int longest_window_days = 30;

// What the single-item import takes from the current row instead of the reply.
struct CurrentListing {
    QString item;
    QString title;
    QVariant siteid;
    std::optional<ebayapi::TradingItem> reply_item;
};

SaleTransaction sale_of(const ebayapi::TradingTransaction& t, const CurrentListing* listing)
{
    SaleTransaction s;
    const ebayapi::TradingItem& item = listing && listing->reply_item ? *listing->reply_item : t.item;
    if (listing) {
        s.item = listing->item;
        s.title = listing->title;
        s.siteid = listing->siteid;
    } else {
        s.item = t.item.item_id.value_or(QString());
        s.title = t.item.title.value_or(QString());
        const auto site = t.buyer_site ? ebayapi::site_number(*t.buyer_site) : std::nullopt;
        s.siteid = site ? QVariant(*site) : QVariant();
    }
    auto time = [](const std::optional<QString>& text) {
        return text ? QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
    };
    s.start = time(item.start_time);
    s.end = time(item.end_time);
    s.listing_type = ebayapi::listing_type_code(item.listing_type.value_or(QString()));
    s.price = t.transaction_price.value_or(core::Money());
    s.transaction_id = t.transaction_id ? core::leading_integer(*t.transaction_id) : 0;
    s.quantity = t.quantity_purchased.value_or(0);
    s.buyer_email = t.buyer_email.value_or(QString());
    s.buyer_id = t.buyer_id.value_or(QString());
    s.feedback_score = t.buyer_feedback.value_or(0);
    s.buyer_name = t.ship_to_name.value_or(QString());
    s.street1 = t.ship_to_street1.value_or(QString());
    s.street2 = t.ship_to_street2.value_or(QString());
    s.city = t.ship_to_city.value_or(QString());
    s.state = t.ship_to_state.value_or(QString());
    s.postal_code = t.ship_to_postal_code.value_or(QString());
    s.country = t.ship_to_country.value_or(QString());
    s.insurance = t.insurance_fee.value_or(core::Money());
    // A sum beyond the range counts as no shipping given.
    const auto shipping = t.shipping_cost.value_or(core::Money()).plus(t.shipping_additional_cost.value_or(core::Money()));
    s.shipping = shipping.value_or(core::Money());
    s.out_of_range = !shipping;
    // eBay's time as the book keeps its times, whatever the locale.
    s.last_modified = t.last_time_modified.value_or(QString());
    s.checkout = {t.checkout_status.value_or(QString()), t.complete_status.value_or(QString()),
                  t.payment_method_used.value_or(QString()), t.ebay_payment_status.value_or(QString())};
    return s;
}

// Asks for every page and writes each page's sales in one transaction, so a
// failure keeps the pages before it whole. Returns the first page's stamp.
using FetchPage = std::function<ebayapi::TransactionsPage(int page_number)>;

struct Counts {
    qint64 added = 0;
    qint64 updated = 0;
    QStringList unreadable_items;
};

QString walk_pages(core::AppContext& ctx, ImportRun& run, const FetchPage& fetch, CurrentListing* listing, Counts& counts)
{
    SaleRowWriter writer(ctx.db_main, ctx.selection.userid, ctx.selection.site, ctx.clock.now());
    QString stamp;
    ebayapi::PageWalk walk;
    for (;;) {
        const int page_number = walk.page_number();
        ebayapi::TransactionsPage page = fetch(page_number);
        ebayapi::PageSeen seen{page.has_more_transactions, page.reply.pagination, {}};
        for (const ebayapi::TradingTransaction& t : page.transactions)
            seen.entries.push_back(t.item.item_id.value_or(QString()) + QLatin1Char('/') +
                                   t.transaction_id.value_or(QString()));
        walk.check(seen);
        ctx.status_bar.show_status(QStringLiteral("Updating Seller Transaction ....."));
        if (page_number == 1) {
            stamp = page.reply.timestamp;
            if (listing)
                listing->reply_item = page.item;
        }
        Counts page_counts;
        {
            db::Transaction tx(ctx.db_main);
            for (const ebayapi::TradingTransaction& t : page.transactions) {
                run.writing_rows();
                const SaleTransaction sale = sale_of(t, listing);
                if (writer.write(sale) == SaleRowWriter::Outcome::Added)
                    ++page_counts.added;
                else
                    ++page_counts.updated;
                ctx.status_bar.show_status(QStringLiteral("Adding/Updating Item Number ") + sale.item);
                ctx.import_writing_flag = false;
            }
            tx.commit();
        }
        counts.added += page_counts.added;
        counts.updated += page_counts.updated;
        counts.unreadable_items += writer.take_unreadable_items();
        if (!walk.next(seen))
            return stamp;
    }
}

void end_of_run(core::AppContext& ctx, ImportRun& run, const Counts& counts)
{
    ctx.status_bar.show_status(transactions_end_text(true, counts.added, counts.updated));
    run.normal_pointer();
    report_unreadable_items(ctx, counts.unreadable_items);
}

void failed(core::AppContext& ctx, ImportRun& run, const Counts& counts)
{
    const ImportFailure failure = current_failure();
    run.normal_pointer();
    report_general_import_failure(ctx, failure);
    ctx.status_bar.show_status(transactions_end_text(false, counts.added, counts.updated));
    report_unreadable_items(ctx, counts.unreadable_items);
}

}

QString transactions_end_text(bool completed, qint64 added, qint64 updated)
{
    return (completed ? QStringLiteral("Importing Transactions Completed.  ")
                      : QStringLiteral("Importing Transactions Stopped.  ")) +
           QString::number(added) + QStringLiteral(" Auctions Added.  ") + QString::number(updated) +
           QStringLiteral(" Auctions Updated.");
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
        QDateTime start = stored ? *stored : now.addDays(-window_days);
        if (core::days_between(start, end) > longest_window_days)
            start = now.addDays(-window_days);

        ebayapi::GetSellerTransactionsCall call(api);
        const QString stamp = walk_pages(
            ctx, run, [&](int page) { return call.Execute({start, end, page}); }, nullptr, counts);

        end_of_run(ctx, run, counts);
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
        if (listing.item.isEmpty())
            return;

        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        const QDateTime now = ebayapi::ebay_now(ctx, api);
        ebayapi::GetItemTransactionsCall call(api);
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
