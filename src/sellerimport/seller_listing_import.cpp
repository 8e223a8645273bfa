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
#include "platform/net/call_ahead.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rows.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace gavelry::sellerimport {

namespace {

const QString adding_text = QStringLiteral("Adding/Updating Item Number ");

// A page of listings as the import writes them.
struct FetchedPage {
    ebayapi::GetSellerListCall::Result result;
    std::vector<ListedItem> items;
};

FetchedPage fetch_page(ebayapi::GetSellerListCall& call, const ebayapi::GetSellerListCall::Request& request)
{
    FetchedPage page{call.Execute(request), {}};
    page.items.reserve(page.result.items.size());
    for (const ebayapi::TradingItem& item : page.result.items)
        page.items.push_back(listed_item(item));
    return page;
}

// The pages asked for while earlier ones are written, each on a thread of
// its own, in page order. A page not taken when the run ends (a failed
// write, a walk that stops sooner) is abandoned and nothing of it is kept.
class PagesAhead {
public:
    PagesAhead(const ebayapi::ApiContext& api, const ebayapi::GetSellerListCall::Request& request)
        : api_(api), request_(request), last_asked_(request.page_number)
    {
    }

    // Asks for every page up to `last` not asked for yet.
    void ask_up_to(qint64 last)
    {
        while (last_asked_ < last) {
            ++last_asked_;
            pending_.push_back({last_asked_, ask(last_asked_)});
        }
    }

    // The page numbered `number`, waited for while `pump` keeps the window alive.
    FetchedPage take(int number, const std::function<void()>& pump)
    {
        while (!pending_.empty() && pending_.front().number < number)
            pending_.pop_front();
        ask_up_to(number);
        Pending page = std::move(pending_.front());
        pending_.pop_front();
        return page.call->take(pump);
    }

private:
    struct Pending {
        int number;
        std::unique_ptr<net::CallAhead<FetchedPage>> call;
    };

    std::unique_ptr<net::CallAhead<FetchedPage>> ask(int number) const
    {
        ebayapi::GetSellerListCall::Request request = request_;
        request.page_number = number;
        ebayapi::ApiContext api = api_;
        // Calls in flight together never share a connection.
        api.http.connections.reset();
        return std::make_unique<net::CallAhead<FetchedPage>>([api, request](const std::function<void()>& pump) {
            ebayapi::ApiContext own = api;
            own.http.pump = pump;
            ebayapi::GetSellerListCall call(own);
            return fetch_page(call, request);
        });
    }

    const ebayapi::ApiContext& api_;
    const ebayapi::GetSellerListCall::Request request_;
    int last_asked_;
    std::deque<Pending> pending_;
};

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
        request.page_number = walk.page_number();
        FetchedPage page = fetch_page(call, request);
        PagesAhead ahead(api, request);
        // Every page in one transaction: a run that stops keeps nothing, and
        // the counts tell only what went in.
        Counts stored;
        std::optional<db::Transaction> transaction;
        for (;;) {
            ebayapi::PageSeen seen{page.result.has_more_items, page.result.reply.pagination, {}};
            for (const ListedItem& item : page.items)
                seen.entries.push_back(item.item);
            walk.check(seen);
            if (request.page_number == 1)
                timestamp = page.result.reply.timestamp;
            if (!page.items.empty())
                last_reply = page.result.reply.text;

            // The pages that follow are asked for while this one is written.
            if (const std::optional<int> next_number = walk.following(seen))
                ahead.ask_up_to(std::min<qint64>(*next_number + pages_ahead - 1, walk.last_announced(seen)));

            if (!transaction)
                transaction.emplace(ctx_.db_main);
            run.writing_rows();
            writer.prefetch(page.items);
            for (const ListedItem& listed : page.items) {
                item_in_hand = listed.item;
                switch (writer.write(listed)) {
                case ListingRowWriter::Outcome::Added: ++stored.added; break;
                case ListingRowWriter::Outcome::Updated: ++stored.updated; break;
                case ListingRowWriter::Outcome::LeftAlone:
                case ListingRowWriter::Outcome::Refused: break;
                }
                ctx_.status_bar.show_status(adding_text + listed.item);
                last_item = listed.item;
            }
            stored.unreadable_items += writer.take_unreadable_items();
            stored.refused_items += writer.take_refused_items();
            stored.filed_items += writer.take_filed_items();
            item_in_hand.clear();

            if (!walk.next(seen))
                break;
            request.page_number = walk.page_number();
            page = ahead.take(request.page_number, api.http.pump);
        }
        if (transaction)
            transaction->commit();
        counts_ = stored;
        ctx_.import_writing_rows = false;
        ctx_.import_writing_flag = false;
        if (!last_reply.isEmpty())
            ebayapi::write_diagnostic_file(ctx_.folder_file(QStringLiteral("/last_seller_import.xml")),
                                           QString::fromUtf8(last_reply), api.mask());
        ctx_.status_bar.show_status(adding_text + last_item + QStringLiteral(" wait ..... retrieving more data"));
        counts_.completed = true;
        ctx_.status_bar.show_status(import_end_text(true, counts_.added, counts_.updated, counts_.refused_items.size()));
        run.normal_pointer();
        report_unreadable_items(ctx_, counts_.unreadable_items, counts_.refused_items);
        report_filed_listings(ctx_, counts_.filed_items);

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
        // The counts are set once the rows are committed: what they hold was kept.
        report_listing_import_failure(ctx_, failure, item_in_hand,
                                      {ImportKept::Rows::Auctions, counts_.added + counts_.updated});
        // Rows all in and only the view's refresh failed: the import itself completed.
        ctx_.status_bar.show_status(
            import_end_text(counts_.completed, counts_.added, counts_.updated, counts_.refused_items.size()));
        report_unreadable_items(ctx_, counts_.unreadable_items, counts_.refused_items);
        report_filed_listings(ctx_, counts_.filed_items);
    }
}

}
