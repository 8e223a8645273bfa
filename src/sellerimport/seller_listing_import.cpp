#include "sellerimport/seller_listing_import.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/ebay_clock.h"
#include "ebayapi/get_seller_list_call.h"
#include "ebayapi/page_walk.h"
#include "platform/db/database.h"
#include "platform/db/deferred_checkpoint.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rows.h"

namespace gavelry::sellerimport {

namespace {

const QString adding_text = QStringLiteral("Adding/Updating Item Number ");

}

SellerListingImport::SellerListingImport(core::AppContext& ctx, const ebayapi::CredentialSource& secrets,
                                         net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), http_(std::move(http))
{
}

void SellerListingImport::import_sellerlisting_API()
{
    counts_ = {};
    ImportRun run(ctx_);
    QString item_in_hand;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_, http_);
        const qint64 offset = ebay_offset_minutes(ctx_.db_main);
        ctx_.status_bar.show_status(QStringLiteral("Updating Seller Auctions ....."));

        const QDateTime now = ctx_.clock.now();
        // The window is in eBay's time; the rows keep the local clock.
        const QDateTime ebay_now = ebayapi::ebay_now(ctx_, api);
        const bool by_end = ctx_.import_by_end_date;
        const core::SettingKey& key = by_end ? core::setting::sellerlist_endtime : core::setting::sellerlist_starttime;
        const QString& userid = ctx_.selection.userid;
        // Without a start the account's stored window is used, else four
        // weeks back: a zero date is never sent.
        std::optional<QDateTime> from = core::parse_setting_date_time(ctx_.from_date_string, ctx_.locale);
        if (!from)
            from = ctx_.settings.get_date_time(key, ebay_now, ctx_.locale, userid);
        if (!from)
            from = ebay_now.addDays(-28);

        ebayapi::GetSellerListCall call(api);
        ebayapi::GetSellerListCall::Request request;
        request.from = *from;
        request.to = ebay_now.addDays(1);
        request.by_end_time = by_end;
        request.entries_per_page = entries_per_page;

        ListingRowWriter writer(ctx_.db_main, userid, ctx_.selection.site, now, offset);
        // One checkpoint for the run, not one every few pages.
        const db::DeferredCheckpoint checkpoint_once(ctx_.db_main);
        QString timestamp;
        QString last_item;
        // The reply file keeps the last page that held listings; written once,
        // as each write of it is synced to disk.
        QByteArray last_reply;
        ebayapi::PageWalk walk;
        for (;;) {
            request.page_number = walk.page_number();
            const auto page = call.Execute(request);
            ebayapi::PageSeen seen{page.has_more_items, page.reply.pagination, {}};
            for (const ebayapi::TradingItem& item : page.items)
                seen.entries.push_back(item.item_id.value_or(QString()));
            walk.check(seen);
            if (request.page_number == 1)
                timestamp = page.reply.timestamp;
            if (!page.items.empty())
                last_reply = page.reply.text;

            Counts page_counts;
            db::Transaction transaction(ctx_.db_main);
            run.writing_rows();
            std::vector<ListedItem> listed_items;
            listed_items.reserve(page.items.size());
            for (const ebayapi::TradingItem& item : page.items)
                listed_items.push_back(listed_item(item));
            writer.prefetch(listed_items);
            for (const ListedItem& listed : listed_items) {
                item_in_hand = listed.item;
                switch (writer.write(listed)) {
                case ListingRowWriter::Outcome::Added: ++page_counts.added; break;
                case ListingRowWriter::Outcome::Updated: ++page_counts.updated; break;
                case ListingRowWriter::Outcome::LeftAlone: break;
                }
                ctx_.status_bar.show_status(adding_text + listed.item);
                last_item = listed.item;
            }
            transaction.commit();
            counts_.added += page_counts.added;
            counts_.updated += page_counts.updated;
            counts_.unreadable_items += writer.take_unreadable_items();
            item_in_hand.clear();

            if (!walk.next(seen))
                break;
        }
        ctx_.import_writing_rows = false;
        ctx_.import_writing_flag = false;
        if (!last_reply.isEmpty())
            ebayapi::write_diagnostic_file(ctx_.folder_file(QStringLiteral("/last_seller_import.xml")),
                                           QString::fromUtf8(last_reply), api.mask());
        ctx_.status_bar.show_status(adding_text + last_item + QStringLiteral(" wait ..... retrieving more data"));
        counts_.completed = true;
        ctx_.status_bar.show_status(import_end_text(true, counts_.added, counts_.updated));
        run.normal_pointer();
        report_unreadable_items(ctx_, counts_.unreadable_items);

        // The window moves on only now that every page is in.
        const auto stamp = ebayapi::parse_ebay_time(timestamp);
        const QDateTime next_start = stamp ? *stamp : now;
        ctx_.from_date_string = core::setting_date_time_text(next_start);
        ctx_.settings.set_date_time(key, next_start, userid);
        if (ctx_.views)
            ctx_.views->auction_filter();
    } catch (...) {
        const ImportFailure failure = current_failure();
        run.normal_pointer();
        report_listing_import_failure(ctx_, failure, item_in_hand);
        // Rows all in and only the view's refresh failed: the import itself completed.
        ctx_.status_bar.show_status(import_end_text(counts_.completed, counts_.added, counts_.updated));
        report_unreadable_items(ctx_, counts_.unreadable_items);
    }
}

}
