#include "sellerimport/item_refresh.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/get_item_call.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rules.h"
#include "sellerimport/seller_row_fields.h"

namespace gavelry::sellerimport {

namespace {

constexpr int category_width = 100;

// Writes the refreshed listing into its row; a row the buyer has been
// contacted about keeps its quantity, price and last update.
void write_listing(core::AppContext& ctx, const ListingRow& row, const ebayapi::GetItemCall::Result& result)
{
    const ebayapi::TradingItem& item = result.item;
    ListingValues v;
    v.listing_type = ebayapi::listing_type_code(item.listing_type.value_or(QString()));
    v.quantity_sold = item.quantity_sold.value_or(0);
    v.bid_count = item.bid_count.value_or(0);
    v.quantity = item.quantity.value_or(0);
    v.price = item.current_price;
    v.buyer_id = item.high_bidder_id.value_or(QString());
    apply_listing_type_rules(v);
    // A single-item auction is one item, whatever eBay lists.
    const qint64 quantity = v.listing_type == QLatin1String("1") ? 1 : v.quantity_left;

    auto time = [](const std::optional<QString>& text) {
        return text ? QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
    };
    const QDateTime start = time(item.start_time);
    const QDateTime end = time(item.end_time);
    const auto site = item.site ? ebayapi::site_number(*item.site) : std::nullopt;

    FieldWrites w;
    w.add_if("item", item.item_id);
    w.add_if("End", item.end_time);
    w.add_if("start", item.start_time);
    if (start.isValid() && end.isValid())
        w.add("Length", listing_length(start, end));
    w.add_if("Title", item.title);
    w.add("pending", 0);
    w.add("username", ctx.selection.userid);
    w.add("site", ctx.selection.site);
    w.add("siteid", site ? QVariant(*site) : QVariant());
    w.add("auction_type", v.listing_type);
    w.add("rating", item.has_high_bidder ? item.high_bidder_feedback.value_or(0) : 0.0);
    w.add_if("quantity_sold", item.quantity_sold);
    w.add_if("No_bids", item.bid_count);
    w.add("buyitnow", item.buy_it_now_price.value_or(core::Money()).to_db());
    w.add_if("Description1", item.description);
    if (item.subtitle && !item.subtitle->isEmpty())
        w.add("subtitle", *item.subtitle);
    w.add("category", (item.category_name.value_or(QString()) + QLatin1Char('-') +
                       item.second_category_name.value_or(QString()))
                          .left(category_width));
    if (item.start_price)
        w.add("Minbid", item.start_price->to_db());
    if (!row.contact) {
        w.add("quantity", quantity);
        if (v.price)
            w.add("Price", v.price->to_db());
        w.add("lastupdated", core::setting_date_time_text(ctx.clock.now()));
    }
    w.add_if("category_no", item.category_id);
    w.add("category_no2", item.has_second_category ? QVariant(item.second_category_id.value_or(QString())) : QVariant(0));
    if (item.reserve_price)
        w.add("Reserve", item.reserve_price->to_db());
    w.add("Reserve_met", result.reserve_met ? 1 : 0);
    const core::Money shipping =
        item.shipping_cost.value_or(core::Money()) + item.shipping_additional_cost.value_or(core::Money());
    if (!shipping.is_zero())
        w.add("ship_cost", shipping.to_db());
    if (item.insurance_fee && !item.insurance_fee->is_zero())
        w.add("insure_cost", item.insurance_fee->to_db());
    w.update(ctx.db_main, row.rowid);
}

}

void import_seller_getitem_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    if (!ctx.views || !ctx.views->seller().has_current())
        return;
    db::DataControl& seller = ctx.views->seller();
    const QString item_id = seller.value(QStringLiteral("item")).toString();
    if (item_id.isEmpty())
        return;
    const qint64 current_rowid = seller.rowid_at(seller.current_index());
    // The view to come back to.
    const QString table = seller.table();
    const db::SqlCondition where = seller.where();
    const QString order = seller.order_sql();

    ImportRun run(ctx);
    qint64 updated = 0;
    std::optional<qint64> refreshed_rowid;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        ctx.status_bar.show_status(QStringLiteral("Getting Item Details ....."));
        ebayapi::GetItemCall call(api);
        const ebayapi::GetItemCall::Result result = call.Execute(item_id);
        if (!result.item.item_id) {
            // eBay answered without the item: nothing to write.
            run.normal_pointer();
            general_failure_box(ctx.prompter, failure_number::object_not_set);
            ctx.status_bar.show_status(import_end_text(false, 0, 0));
            return;
        }

        if (const auto row = find_listing_row(ctx.db_main, *result.item.item_id, ctx.selection.userid)) {
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            if (result.location)
                ctx.db_main.execute(QStringLiteral("UPDATE setup SET Location = ? WHERE Userid = ?"),
                                    {*result.location, ctx.selection.userid});
            write_listing(ctx, *row, result);
            tx.commit();
            ctx.import_writing_flag = false;
            updated = 1;
            refreshed_rowid = row->rowid;
        }
        ctx.status_bar.show_status(import_end_text(true, 0, updated));
    } catch (...) {
        const ImportFailure failure = current_failure();
        run.normal_pointer();
        report_general_import_failure(ctx, failure);
        ctx.status_bar.show_status(import_end_text(false, 0, updated));
    }

    seller.set_record_source(table, where, order);
    seller.refresh();
    if (!(refreshed_rowid && seller.move_to_rowid(*refreshed_rowid)))
        seller.move_to_rowid(current_rowid);
    ctx.views->refresh_grids();
}

}
