/*
 * Runs the seller-events import. It asks GetSellerEvents for listings changed since the stored
 * modification time and logs the window and the reply. It then writes each listing's sale state in
 * one database transaction, reports the results and stores the reply's timestamp as the next
 * start. The counters live outside the try, so a failure can still report what was committed, and
 * failures go through report_events_failure.
 */
#include "sellerimport/seller_events_import.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/ebay_clock.h"
#include "ebayapi/get_seller_events_call.h"
#include "platform/db/database.h"

#include <algorithm>
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rules.h"
#include "sellerimport/listing_rows.h"

namespace gavelry::sellerimport {

namespace {

// With no stored time, the window reaches back this many days from eBay's now.
constexpr int first_run_days = 28;

// The events import's own failure: a missing or refused token (930, 931)
// gets the token box, anything else the general handling.
void report_events_failure(core::AppContext& ctx, const ImportFailure& f, const ImportKept& kept)
{
    // When stop_import_chain returns true, nothing more is reported here.
    if (stop_import_chain(ctx, f))
        return;
    // Any Code part of eBay's error equal to 930 or 931 counts; other parts and codes fall through
    // to the general report.
    const bool token_refused =
        f.kind == FailureKind::EbayError && f.ebay_error &&
        std::any_of(f.ebay_error->begin(), f.ebay_error->end(), [](const ebayapi::ErrorPart& p) {
            return p.name == QLatin1String("Code") &&
                   (p.text == QLatin1String("930") || p.text == QLatin1String("931"));
        });
    if (token_refused)
        token_box(ctx.prompter);
    else
        report_general_import_failure(ctx, f, kept);
}

}

void import_sellerevents_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    ImportRun run(ctx);
    qint64 added = 0;
    qint64 updated = 0;
    QStringList unreadable;
    QStringList refused;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        ctx.status_bar.show_status(QStringLiteral("Updating Seller Auctions ....."));

        // The window is in eBay's time, as is the stamp stored from its reply.
        const QDateTime now = ebayapi::ebay_now(ctx, api);
        const QString& userid = ctx.selection.userid;
        const auto stored = ctx.settings.get_date_time(core::setting::sellerevents_modtime, now, ctx.locale, userid);
        ebayapi::GetSellerEventsCall call(api);
        // The window runs from the stored time, or 28 days back, to a day past eBay's now: a now
        // of 12:00 on the 10th gives an end of 12:00 on the 11th.
        const ebayapi::GetSellerEventsCall::Request request{stored ? *stored : now.addDays(-first_run_days), now.addDays(1)};
        const ebayapi::GetSellerEventsCall::Result result = call.Execute(request);

        const QString input_log = ctx.folder_file(QStringLiteral("/sellereventsinput.log"));
        const QString window = QStringLiteral("fromDate ") + core::setting_date_time_text(request.mod_time_from) +
                               QStringLiteral("\r\ntoDate ") + core::setting_date_time_text(request.mod_time_to);
        // Only the window is written here; a second write below repeats it, followed by the
        // refused items.
        ebayapi::write_diagnostic_file(input_log, window, api.mask());
        ebayapi::write_diagnostic_file(ctx.folder_file(QStringLiteral("/last_seller_import.xml")),
                                       QString::fromUtf8(result.reply.text), api.mask());

        // The listing import's row rules: a contacted row, a sale row and a
        // copy are left alone. Only the sale's state is written.
        ListingRowWriter writer(ctx.db_main, userid, ctx.selection.site, ctx.clock.now(), ebay_offset_minutes(ctx.db_main),
                                ListingFields::SaleState);
        // These are counted locally and copied out only after the commit, so the catch reports
        // just committed rows. A failure inside the transaction leaves added and updated at 0.
        qint64 page_added = 0;
        qint64 page_updated = 0;
        {
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            for (const ebayapi::TradingItem& item : result.items) {
                const ListedItem listed = listed_item(item);
                switch (writer.write(listed)) {
                case ListingRowWriter::Outcome::Added: ++page_added; break;
                case ListingRowWriter::Outcome::Updated: ++page_updated; break;
                case ListingRowWriter::Outcome::LeftAlone:
                // Left-alone and refused listings are not counted; refused ones reach
                // take_refused_items.
                case ListingRowWriter::Outcome::Refused: break;
                }
                ctx.status_bar.show_status(QStringLiteral("Adding/Updating Item Number ") + listed.item);
            }
            tx.commit();
        }
        added = page_added;
        updated = page_updated;
        unreadable = writer.take_unreadable_items();
        refused = writer.take_refused_items();
        const QStringList filed = writer.take_filed_items();
        // The input log names what was refused, below the window.
        if (!refused.isEmpty())
            ebayapi::write_diagnostic_file(input_log, window + QStringLiteral("\r\nRefused Item Number ") +
                                                          refused.join(QStringLiteral("\r\nRefused Item Number ")),
                                           api.mask());

        // Cleared before the status text and reports, once the rows are written.
        ctx.import_writing_flag = false;
        ctx.status_bar.show_status(import_end_text(true, added, updated, refused.size()));
        run.normal_pointer();
        report_unreadable_items(ctx, unreadable, refused);
        report_filed_listings(ctx, filed);
        // The stamp is saved last and only when it parses, so a failed run or an unparsed stamp
        // leaves the stored time, and the next run starts from it again.
        if (const auto stamp = ebayapi::parse_ebay_time(result.reply.timestamp))
            ctx.settings.set_date_time(core::setting::sellerevents_modtime, *stamp, userid);
        // views may be absent, and then the filter is not rerun.
        if (ctx.views)
            ctx.views->auction_filter();
    } catch (...) {
        // refused is still empty here unless the failure came after the writer's lists were taken.
        const ImportFailure failure = current_failure();
        run.normal_pointer();
        // Set once the rows are committed: what they count was kept.
        report_events_failure(ctx, failure, {ImportKept::Rows::Auctions, added + updated});
        ctx.status_bar.show_status(import_end_text(false, added, updated, refused.size()));
    }
}

}
