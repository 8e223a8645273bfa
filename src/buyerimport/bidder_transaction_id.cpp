/*
 * Fetches the sales of the current buyer row's item, page by page, and stores the last numeric
 * transaction id in that row. transaction_id_before_feedback runs this only for the fixed-price
 * types in the buyer layout. The ImportRun is created only after the first page arrives, so a
 * failure before then has no run to reset, and stored tells the failure box whether the row was
 * written.
 */
#include "buyerimport/bidder_transaction_id.h"

#include "buyerimport/buying_list_rows.h"
#include "core/app_context.h"
#include "ebayapi/api_context.h"
#include "ebayapi/ebay_clock.h"
#include "ebayapi/get_seller_transactions_call.h"
#include "platform/db/data_control.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"

#include <optional>

namespace gavelry::buyerimport {

bool import_bidder_transactionid_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    const std::optional<CurrentBidderItem> current = current_bidder_item(ctx);
    if (!current)
        return true;
    db::DataControl& bidder = current->bidder;
    const QString& item_id = current->item_id;

    std::optional<sellerimport::ImportRun> run;
    qint64 stored = 0;
    bool done = true;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        const QDateTime now = ebayapi::ebay_now(ctx, api);
        ebayapi::GetItemTransactionsCall call(api);
        // Both bounds of the window come from eBay's own now rather than the local clock.
        ebayapi::GetItemTransactionsCall::Request request{item_id, now.addDays(-28), now.addDays(1)};
        std::optional<qint64> last_id;
        for (;;) {
            const ebayapi::TransactionsPage page = call.Execute(request);
            if (!run) {
                run.emplace(ctx);
                ctx.status_bar.show_status(QStringLiteral("Getting Transaction Id ....."));
            }
            for (const ebayapi::TradingTransaction& t : page.transactions) {
                bool ok = false;
                // A missing id becomes the empty text, which fails toLongLong and is passed over.
                const qint64 id = t.transaction_id.value_or(QString()).trimmed().toLongLong(&ok);
                // An id that is no number is passed over; the one before stands.
                if (ok)
                    last_id = id;
            }
            // The loop stops when eBay reports no more pages, when it returns a lower page number
            // than the one asked for, or when a page is empty.
            if (!page.has_more_transactions || page.page_number < request.page_number || page.transactions.empty())
                break;
            // For example, after receiving page 2 the loop asks for page 3.
            request.page_number = int(page.page_number) + 1;
        }
        // Every sale would write the same row; the last one is what stays.
        if (last_id) {
            // update_current writes through the view's current row, not through a rowid.
            bidder.update_current({{QStringLiteral("transactionid"), *last_id}});
            stored = 1;
        }
        if (run)
            run->normal_pointer();
        ctx.status_bar.show_status(QStringLiteral("Importing TransactionID ") + QString::number(last_id.value_or(0)) +
                                   QStringLiteral(" complete"));
    } catch (...) {
        const sellerimport::ImportFailure failure = sellerimport::current_failure();
        if (run)
            run->normal_pointer();
        sellerimport::report_general_import_failure(ctx, failure, {sellerimport::ImportKept::Rows::TransactionIds, stored},
                                                    item_id);
        done = false;
    }
    ctx.views->refresh_grids();
    return done;
}

// Returns true, so the feedback goes ahead, in the seller layout, without views, or with no
// current row.
bool transaction_id_before_feedback(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    if (ctx.selection.seller_layout() || !ctx.views || !ctx.views->Bidder().has_current())
        return true;
    const QString type = ctx.views->Bidder().value(QStringLiteral("auction_type")).toString();
    if (type == QLatin1String("7") || type == QLatin1String("9"))
        return import_bidder_transactionid_API(ctx, secrets);
    return true;
}

}
