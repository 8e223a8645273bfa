#include "sellerimport/seller_events_import.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/get_seller_events_call.h"
#include "platform/db/database.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rules.h"
#include "sellerimport/seller_row_fields.h"

namespace gavelry::sellerimport {

namespace {

constexpr int first_run_days = 28;

// The events import's own failure: a missing or refused token (930, 931)
// gets the token box, anything else the general handling.
void report_events_failure(core::AppContext& ctx, const ImportFailure& f)
{
    const bool token_refused =
        f.kind == FailureKind::EbayError && f.ebay_error &&
        std::any_of(f.ebay_error->begin(), f.ebay_error->end(), [](const ebayapi::ErrorPart& p) {
            return p.name == QLatin1String("Code") &&
                   (p.text == QLatin1String("930") || p.text == QLatin1String("931"));
        });
    if (token_refused)
        token_box(ctx.prompter);
    else
        report_general_import_failure(ctx, f);
}

// One changed listing, after the listing-type rules.
class EventWriter {
public:
    EventWriter(core::AppContext& ctx, qint64 offset_minutes)
        : ctx_(ctx), offset_minutes_(offset_minutes), now_(ctx.clock.now())
    {
    }

    enum class Outcome { Added, Updated, PassedOver };

    Outcome write(const ebayapi::TradingItem& item)
    {
        const QString item_id = item.item_id.value_or(QString());
        ListingValues v;
        v.listing_type = ebayapi::listing_type_code(item.listing_type.value_or(QString()));
        v.quantity_sold = item.quantity_sold.value_or(0);
        v.bid_count = item.bid_count.value_or(0);
        v.quantity = item.quantity.value_or(0);
        v.price = item.current_price;
        v.buyer_id = item.high_bidder_id.value_or(QString());
        v.buyer_email = item.high_bidder_email.value_or(QString());
        apply_listing_type_rules(v);

        const std::optional<ListingRow> row = find_listing_row(ctx_.db_main, item_id, ctx_.selection.userid);
        if (row && row->contact)
            return Outcome::PassedOver;

        const QDateTime start = stored_time(item.start_time);
        const QDateTime end = stored_time(item.end_time);
        const core::Money reserve = row ? row->reserve : core::Money();
        const bool met = v.price ? reserve_met(*v.price, reserve) : (row && row->reserve_met);

        FieldWrites w;
        w.add("item", item_id);
        w.add_if("End", item.end_time);
        w.add_if("start", item.start_time);
        if (start.isValid() && end.isValid())
            w.add("Length", listing_length(start, end));
        if (v.price)
            w.add("Price", v.price->to_db());
        w.add_if("Title", item.title);
        w.add("Id", v.buyer_id);
        w.add("email", v.buyer_email);
        // The quantity sold, as the sale's quantity.
        w.add_if("quantity", item.quantity_sold);
        w.add("pending", 0);
        w.add("username", ctx_.selection.userid);
        w.add("site", ctx_.selection.site);
        w.add("siteid", site_id(item.site));
        w.add("auction_type", v.listing_type);
        w.add("rating", item.has_high_bidder ? item.high_bidder_feedback.value_or(0) : 0.0);
        w.add_if("quantity_sold", item.quantity_sold);
        w.add_if("No_bids", item.bid_count);
        w.add("buyitnow", item.buy_it_now_price.value_or(core::Money()).to_db());
        w.add("lastupdated", core::setting_date_time_text(now_));
        w.add("Reserve_met", met ? 1 : 0);

        bool ended = v.completed;
        if (!ended && end.isValid()) {
            const EndTest t = end_test(now_, end, offset_minutes_, v.buyer_id, met, row ? row->comments : QString());
            ended = t.ended;
            if (t.trans_comp)
                w.add("Trans_comp", 1);
            if (t.comments)
                w.add("Comments", *t.comments);
        }
        w.add("Completed", ended ? 1 : 0);

        if (!row) {
            w.add("transactionid", 0);
            for (const char* zero : {"total_tax", "total_charges", "total_purchase", "actual_ship_cost",
                                     "actual_insure_cost", "actual_price_tax", "actual_other_cost", "actual_ship_tax",
                                     "actual_insure_tax", "actual_other_tax"})
                w.add(zero, 0);
            w.insert(ctx_.db_main);
            return Outcome::Added;
        }
        // Totals the user entered stay; only missing ones are filled.
        if (row->total_tax_null)
            w.add("total_tax", 0);
        if (row->total_charges_null)
            w.add("total_charges", 0);
        if (row->total_purchase_null)
            w.add("total_purchase", 0);
        w.update(ctx_.db_main, row->rowid);
        return Outcome::Updated;
    }

private:
    static QDateTime stored_time(const std::optional<QString>& text)
    {
        return text ? QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
    }
    static QVariant site_id(const std::optional<QString>& code)
    {
        const auto n = code ? ebayapi::site_number(*code) : std::nullopt;
        return n ? QVariant(*n) : QVariant();
    }

    core::AppContext& ctx_;
    qint64 offset_minutes_;
    QDateTime now_;
};

}

void import_sellerevents_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    ImportRun run(ctx);
    qint64 added = 0;
    qint64 updated = 0;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        const qint64 offset_minutes = misc_hour_offset(ctx) * 60;
        ctx.status_bar.show_status(QStringLiteral("Updating Seller Auctions ....."));

        const QDateTime now = ctx.clock.now();
        const QString& userid = ctx.selection.userid;
        const auto stored = ctx.settings.get_date_time(core::setting::sellerevents_modtime, now, ctx.locale, userid);
        ebayapi::GetSellerEventsCall call(api);
        const ebayapi::GetSellerEventsCall::Request request{stored ? *stored : now.addDays(-first_run_days), now.addDays(1)};
        const ebayapi::GetSellerEventsCall::Result result = call.Execute(request);

        ebayapi::write_diagnostic_file(ctx.folder_file(QStringLiteral("/sellereventsinput.log")),
                                       QStringLiteral("fromDate ") + core::setting_date_time_text(request.mod_time_from) +
                                           QStringLiteral("\r\ntoDate ") + core::setting_date_time_text(request.mod_time_to),
                                       api.mask());
        ebayapi::write_diagnostic_file(ctx.folder_file(QStringLiteral("/last_seller_import.xml")),
                                       QString::fromUtf8(result.reply.text), api.mask());

        EventWriter writer(ctx, offset_minutes);
        qint64 page_added = 0;
        qint64 page_updated = 0;
        {
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            for (const ebayapi::TradingItem& item : result.items) {
                switch (writer.write(item)) {
                case EventWriter::Outcome::Added: ++page_added; break;
                case EventWriter::Outcome::Updated: ++page_updated; break;
                case EventWriter::Outcome::PassedOver: break;
                }
                ctx.status_bar.show_status(QStringLiteral("Adding/Updating Item Number ") + item.item_id.value_or(QString()));
            }
            tx.commit();
        }
        added = page_added;
        updated = page_updated;

        ctx.import_writing_flag = false;
        ctx.status_bar.show_status(import_end_text(true, added, updated));
        run.normal_pointer();
        if (const auto stamp = ebayapi::parse_ebay_time(result.reply.timestamp))
            ctx.settings.set_date_time(core::setting::sellerevents_modtime, *stamp, userid);
        if (ctx.views)
            ctx.views->auction_filter();
    } catch (...) {
        const ImportFailure failure = current_failure();
        run.normal_pointer();
        report_events_failure(ctx, failure);
        ctx.status_bar.show_status(import_end_text(false, added, updated));
    }
}

}
