/*
 * Refreshes the seller grid's current auction from eBay's GetItem answer.
 * import_seller_getitem_API reads the current row's item number and calls eBay. It converts the
 * reply with listed_item, finds the account's listing row, and writes the changed fields through
 * FieldWrites in one transaction together with the account's Location. A handled failure goes
 * through current_failure and report_general_import_failure. After success or a handled failure,
 * the seller view is rebuilt with its former table, filter and order, then returns to the
 * refreshed row or to the row that was current.
 */
#include "sellerimport/item_refresh.h"

#include "core/app_context.h"
#include "core/setting_values.h"
#include "ebayapi/api_context.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/get_item_call.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/import_run.h"
#include "sellerimport/listing_rows.h"
#include "sellerimport/reply_values.h"

#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

namespace gavelry::sellerimport {

namespace {

// The listing row of an item in the account's book: not a copy, not a sale
// row. What the refresh reads of it before it writes.
struct ListingRow {
    qint64 rowid = 0;
    // A nonzero Contact makes write_listing leave quantity, Price and lastupdated as they are.
    bool contact = false;
    // Passed to keeps_second_category, which decides whether the category fields are written.
    QVariant category_no2;
};

// The fields one row update sets, by the program's own field names; the
// values are bound.
class FieldWrites {
public:
    // Each overload stores the value in a QVariant of its own type. A literal such as 0 picks the
    // int overload.
    void add(const char* field, const QVariant& value) { fields_.emplace_back(field, value); }
    void add(const char* field, const QString& value) { fields_.emplace_back(field, value); }
    void add(const char* field, qint64 value) { fields_.emplace_back(field, value); }
    void add(const char* field, int value) { fields_.emplace_back(field, value); }
    void add(const char* field, double value) { fields_.emplace_back(field, value); }
    // Only a value the reply gave: one that could not be read leaves the field.
    template <typename T>
    void add_if(const char* field, const std::optional<T>& value)
    {
        if (value)
            add(field, *value);
    }

    void update(db::Database& db, qint64 rowid) const;

private:
    // The fields stay in insertion order, which is the order of both the SET list and the bound
    // values.
    std::vector<std::pair<const char*, QVariant>> fields_;
};

// The first listing row of the item (transactionid Null or 0, not
// Duplicated) of this account; nullopt when there is none.
std::optional<ListingRow> find_listing_row(db::Database& db, const QString& item, const QString& userid)
{
    // ORDER BY rowid LIMIT 1 takes the lowest rowid when several rows match. The username test
    // keeps another account's row for the same item out.
    const auto rows = db.rows(QStringLiteral("SELECT rowid, Contact, category_no2 FROM seller "
                                             "WHERE item = ? AND Duplicated = 0 AND username = ? "
                                             "AND (transactionid IS NULL OR transactionid = 0) "
                                             "ORDER BY rowid LIMIT 1"),
                              {item, userid});
    if (rows.empty())
        return std::nullopt;
    const db::Record& r = rows.front();
    ListingRow row;
    row.rowid = r[QStringLiteral("rowid")].toLongLong();
    row.contact = r[QStringLiteral("Contact")].toInt() != 0;
    row.category_no2 = r[QStringLiteral("category_no2")];
    return row;
}

void FieldWrites::update(db::Database& db, qint64 rowid) const
{
    QStringList sets;
    QVariantList values;
    for (const auto& [field, value] : fields_) {
        // Each field name is double-quoted as an identifier, and rowid is bound last for the
        // WHERE. For fields item and pending the statement is UPDATE seller SET "item" = ?,
        // "pending" = ? WHERE rowid = ?.
        sets << QLatin1Char('"') + QLatin1String(field) + QStringLiteral("\" = ?");
        values << value;
    }
    values << rowid;
    db.execute(QStringLiteral("UPDATE seller SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
               values);
}

// Writes the refreshed listing into its row; a row the buyer has been
// contacted about keeps its quantity, price and last update.
void write_listing(core::AppContext& ctx, const ListingRow& row, const ListedItem& l, const ebayapi::GetItemCall::Result& result)
{
    const ListingValues& v = l.values;
    // A single-item auction is one item, whatever eBay lists.
    const qint64 quantity = v.listing_type == QLatin1String("1") ? 1 : v.quantity_left;
    // Start and End are written as text in this fixed form, whatever the locale.
    auto stored = [](const QDateTime& t) { return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); };

    FieldWrites w;
    w.add("item", l.item);
    if (l.end)
        w.add("End", stored(*l.end));
    if (l.start)
        w.add("start", stored(*l.start));
    // Length is derived only when eBay gave both dates. Otherwise the stored length stays.
    if (l.start && l.end)
        w.add("Length", listing_length(*l.start, *l.end));
    w.add_if("Title", l.title);
    w.add("pending", 0);
    w.add("username", ctx.selection.userid);
    w.add("site", ctx.selection.site);
    // A missing site id is written as Null, clearing the old one. Currency is written only when a
    // site id exists.
    w.add("siteid", l.siteid ? QVariant(*l.siteid) : QVariant());
    if (l.siteid)
        w.add("currency", ebayapi::written_currency(*l.siteid));
    if (l.listing_type_given)
        w.add("auction_type", v.listing_type);
    w.add_if("rating", l.rating);
    if (l.quantity_sold_given)
        w.add("quantity_sold", v.quantity_sold);
    if (l.bid_count_given)
        w.add("No_bids", v.bid_count);
    w.add("buyitnow", l.buyitnow.to_db());
    w.add_if("Description1", l.description);
    if (!l.subtitle.isEmpty())
        w.add("subtitle", l.subtitle);
    // When the row's second category is kept, category and category_no2 are both left as they are.
    const bool keeps_second = keeps_second_category(l, row.category_no2);
    if (!keeps_second)
        w.add_if("category", l.category);
    if (l.minbid)
        w.add("Minbid", l.minbid->to_db());
    if (!row.contact) {
        w.add("quantity", quantity);
        if (v.price)
            w.add("Price", v.price->to_db());
        w.add("lastupdated", core::setting_date_time_text(ctx.clock.now()));
    }
    w.add_if("category_no", l.category_no);
    if (!keeps_second)
        w.add_if("category_no2", l.category_no2);
    // Reserve and Reserve_met are always written, unlike the shipping and insurance costs below.
    w.add("Reserve", l.reserve.to_db());
    w.add("Reserve_met", result.reserve_met ? 1 : 0);
    // A zero shipping or insurance cost leaves the stored cost untouched rather than writing zero.
    if (!l.shipping.is_zero())
        w.add("ship_cost", l.shipping.to_db());
    if (!l.insurance.is_zero())
        w.add("insure_cost", l.insurance.to_db());
    w.update(ctx.db_main, row.rowid);
}

// The row's listing went to eBay and waits for eBay's answer: its attempt
// keeps what it was sent with (a tagged row not yet sent keeps only a UUID).
bool listing_answer_waits(db::Database& db, qint64 rowid)
{
    try {
        // A row counts as waiting when it has a post_uuid and either a post site id or a post
        // length. A UUID alone marks a tagged row that was never sent.
        return db.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE rowid = ? AND post_uuid IS NOT NULL AND "
                                        "(post_siteid IS NOT NULL OR post_length IS NOT NULL)"),
                         {rowid})
                   .toInt() != 0;
    } catch (const db::DbError&) {
        // A failed query is read as not waiting, which shows the plain not-listed text.
        return false;
    }
}

QString no_item_number_text(bool answer_waits)
{
    if (answer_waits)
        return QStringLiteral("This auction has no eBay item number yet: eBay's answer to its listing was lost, so there are "
                              "no details to get.\nValidate/Post Listing or Submit Bulk Auctions again, or an import, "
                              "records the listing if eBay made it, and lists nothing twice.");
    return QStringLiteral("This auction has no eBay item number: it has not been listed, so there are no details to get.");
}

}

void import_seller_getitem_API(core::AppContext& ctx, const ebayapi::CredentialSource& secrets)
{
    // Without the views or a current seller row there is nothing to refresh, and no box is shown.
    if (!ctx.views || !ctx.views->seller().has_current())
        return;
    db::DataControl& seller = ctx.views->seller();
    const QString item_id = seller.value(QStringLiteral("item")).toString().trimmed();
    // Taken before the call so the cursor can come back to this row after the view is rebuilt.
    const qint64 current_rowid = seller.rowid_at(seller.current_index());
    if (item_id.isEmpty()) {
        ctx.prompter.message(core::PromptIcon::Information, QStringLiteral("Get Auction Details"),
                             no_item_number_text(listing_answer_waits(ctx.db_main, current_rowid)), core::PromptButtons::Ok);
        return;
    }
    // The view to come back to.
    const QString table = seller.table();
    const db::SqlCondition where = seller.where();
    const QString order = seller.order_sql();

    // The busy cursor shows from here until normal_pointer. The writing flags are cleared when run
    // is destroyed at the end of this function.
    ImportRun run(ctx);
    qint64 updated = 0;
    QStringList refused;
    std::optional<qint64> refreshed_rowid;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx, secrets);
        ctx.status_bar.show_status(QStringLiteral("Getting Item Details ....."));
        ebayapi::GetItemCall call(api);
        const ebayapi::GetItemCall::Result result = call.Execute(item_id);
        if (!result.item.item_id) {
            // eBay answered without the item: nothing to write.
            run.normal_pointer();
            item_missing_box(ctx.prompter);
            ctx.status_bar.show_status(import_end_text(false, 0, 0));
            return;
        }

        const ListedItem listed = listed_item(result.item);
        // An item eBay gave impossible values for is not written. It is named in the Items Not
        // Read warning instead.
        if (!listed.refused.isEmpty())
            refused << shown_id(listed.item) + QStringLiteral(": ") + listed.refused;
        else if (const auto row = find_listing_row(ctx.db_main, listed.item, ctx.selection.userid)) {
            // The Location update and the row write share one transaction. If either throws,
            // tx.commit is not reached and updated stays 0, so the failure box reports none kept.
            db::Transaction tx(ctx.db_main);
            run.writing_rows();
            if (result.location)
                ctx.db_main.execute(QStringLiteral("UPDATE setup SET Location = ? WHERE Userid = ?"),
                                    {*result.location, ctx.selection.userid});
            write_listing(ctx, *row, listed, result);
            tx.commit();
            // This flag drops right after the commit, while import_writing_rows stays set until
            // run is destroyed.
            ctx.import_writing_flag = false;
            updated = 1;
            refreshed_rowid = row->rowid;
        }
        ctx.status_bar.show_status(import_end_text(true, 0, updated, refused.size()));
        run.normal_pointer();
        report_unreadable_items(ctx, {}, refused);
    } catch (...) {
        const ImportFailure failure = current_failure();
        // The cursor returns to normal before any failure box is shown.
        run.normal_pointer();
        // updated is 1 only when the commit was reached, so a failure reports one auction kept
        // only if it came after the commit.
        report_general_import_failure(ctx, failure, {ImportKept::Rows::Auctions, updated}, item_id);
        ctx.status_bar.show_status(import_end_text(false, 0, updated));
    }

    // The saved record source is set again and refreshed, so the grid shows the written values
    // under the user's former filter and order.
    seller.set_record_source(table, where, order);
    seller.refresh();
    // The refreshed row is preferred. If nothing was written, or that row is not in the view, the
    // row that was current is sought instead.
    if (!(refreshed_rowid && seller.move_to_rowid(*refreshed_rowid)))
        seller.move_to_rowid(current_rowid);
    ctx.views->refresh_grids();
}

}
