/*
 * Works out what eBay holds of a listing whose reply was lost, and merges any other seller row for
 * the same item into the row that now has the item's number. held_listing starts from the values
 * first sent and replaces the site, duration and times with what a GetItem call returns; if the
 * call throws, it keeps the first-sent values. join_rows_of_item reads the row by rowid and finds
 * the other rows for its item and account. From each of them it copies the eBay-state columns, and
 * the handling columns that this row leaves empty, and then deletes that row.
 */
#include "submit/held_listing.h"

#include "ebayapi/code_tables.h"
#include "ebayapi/get_item_call.h"
#include "platform/db/database.h"
#include "platform/db/record.h"
#include "sellerimport/listing_rules.h"

#include <QDateTime>
#include <QStringList>
#include <exception>

namespace gavelry::submit {

namespace {

// The book's duration of eBay's ListingDuration ("Days_7", "GTC"), else the
// whole days between its times, as an import writes them.
std::optional<QString> held_duration(const ebayapi::TradingItem& item)
{
    // A usable duration code wins over the times: "Days_7" gives "7", and "gtc" in any case gives
    // "GTC". "Days_x" or "Days_0" falls through to the times.
    if (item.listing_duration) {
        const QString code = item.listing_duration->trimmed();
        if (code.compare(QLatin1String("GTC"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("GTC");
        if (code.startsWith(QLatin1String("Days_"))) {
            bool whole = false;
            // mid(5) drops the "Days_" prefix, and `whole` is set only when the rest reads as a
            // number.
            const int days = code.mid(5).toInt(&whole);
            if (whole && days > 0)
                return QString::number(days);
        }
    }
    // Without both times there is nothing to measure, so nullopt, and the caller keeps the
    // first-sent duration.
    if (!item.start_time || !item.end_time)
        return std::nullopt;
    // A time that fails to parse becomes an invalid QDateTime, which the isValid check below turns
    // into nullopt.
    const QDateTime start = ebayapi::parse_ebay_time(*item.start_time).value_or(QDateTime());
    const QDateTime end = ebayapi::parse_ebay_time(*item.end_time).value_or(QDateTime());
    if (!start.isValid() || !end.isValid())
        return std::nullopt;
    return QString::number(sellerimport::listing_length(start, end));
}

// eBay's side of the item: the other row holds it as the last import read it.
const char* const ebay_state[] = {"site", "siteid", "currency", "auction_type", "transactionid", "start", "End", "Length",
                                  "quantity", "quantity_sold", "Price", "No_bids", "Reserve_met", "rating",
                                  "lastupdated", "Id", "email", "Completed", "Trans_comp"};
// The sale's handling and fees, done on the other row since: a listing that
// never had its number has none of its own.
const char* const handling[] = {
    "name", "address", "pay_method", "tracking_no", "Comments", "status_log", "Status_date", "Contact", "Response",
    "Payment", "Feedback", "feedback_unanswered", "letter_unanswered", "letter_sent", "taxable", "price_tax", "ship_tax", "insure_tax",
    "total_tax", "total_charges", "total_purchase", "cost", "actual_ship_cost", "actual_insure_cost", "actual_other_cost",
    "actual_price_tax", "actual_ship_tax", "actual_insure_tax", "actual_other_tax", "actual_total_tax",
    "apply_costpricetax", "apply_actualshiptax", "apply_actualinsuretax", "apply_actualothertax", "fee_insertion",
    "fee_credit_insertion", "fee_final_value", "fee_final_value_fixed", "fee_gallery", "fee_featured_plus", "fee_10day",
    "fee_picture", "fee_nosale_credit", "fee_picturepack", "fee_reserve", "fee_reserve_credit", "fee_bold",
    "fee_highlight", "fee_home", "fee_scheduled", "fee_Gift_Services", "fee_Listing_Designer", "fee_bin", "fee_ref_no"};

// Null, blank and exactly "0" after trimming all count as empty, but "0.00" does not, because only
// the text is compared.
bool empty_value(const QVariant& v)
{
    if (v.isNull())
        return true;
    const QString text = v.toString().trimmed();
    return text.isEmpty() || text == QLatin1String("0");
}

}

HeldListing held_as_sent(const QString& item_id, const SentListing& first_sent)
{
    return HeldListing{item_id, first_sent.site_id, first_sent.duration, std::nullopt, std::nullopt};
}

HeldListing held_listing(const ebayapi::ApiContext& api, const QString& item_id, const SentListing& first_sent)
{
    // Starting from the first-sent values means a failed or partial GetItem still gives a site and
    // a duration.
    HeldListing held = held_as_sent(item_id, first_sent);
    try {
        ebayapi::GetItemCall call(api);
        const ebayapi::TradingItem item = call.Execute(item_id).item;
        // A site name the code table cannot map leaves the first-sent site id in place.
        if (item.site)
            if (const auto site = ebayapi::site_number(*item.site))
                held.site_id = site;
        if (const auto duration = held_duration(item))
            held.duration = duration;
        // The times are taken as GetItem gives them, so a missing time stays nullopt.
        held.start_time = item.start_time;
        held.end_time = item.end_time;
    } catch (const std::exception&) {
        // The number is known from the refusal, the site and duration from the
        // first send; the rest is read by the next import.
    }
    return held;
}

void join_rows_of_item(db::Database& db, qint64 rowid)
{
    const auto own = db.rows(QStringLiteral("SELECT * FROM seller WHERE rowid = ?"), {rowid});
    // A rowid with no row, or a row without an item number, leaves the table unchanged.
    if (own.empty())
        return;
    const db::Record& row = own.front();
    const QString item = row.value(QStringLiteral("item")).toString().trimmed();
    if (item.isEmpty())
        return;
    // "username IS ?" also matches NULL to NULL. Rows with a transactionid or marked Duplicated
    // are left alone, and ORDER BY rowid applies later rows last, so their eBay-state values win.
    const auto others = db.rows(QStringLiteral("SELECT rowid AS row_id, * FROM seller WHERE item = ? AND username IS ? AND "
                                               "Duplicated = 0 AND (transactionid IS NULL OR transactionid = 0) AND rowid <> ? "
                                               "ORDER BY rowid"),
                                {item, row.value(QStringLiteral("username")), rowid});
    for (const db::Record& other : others) {
        QStringList set;
        QVariantList values;
        // Any non-null eBay-state value of the other row overwrites this row's, whatever this row
        // holds.
        for (const char* name : ebay_state) {
            const QString field = QLatin1String(name);
            if (other.value(field).isNull())
                continue;
            // Each column name is quoted because some use mixed case, such as "End". The names
            // come from the fixed tables above, and the values are bound.
            set << QLatin1Char('"') + field + QStringLiteral("\" = ?");
            values << other.value(field);
        }
        for (const char* name : handling) {
            const QString field = QLatin1String(name);
            // `row` is the snapshot read before the loop, so the emptiness test sees this row's
            // original value. For example, cost "0" here and "12.50" there takes 12.50, while cost
            // "5" here is kept.
            if (!empty_value(row.value(field)) || empty_value(other.value(field)))
                continue;
            set << QLatin1Char('"') + field + QStringLiteral("\" = ?");
            values << other.value(field);
        }
        const qint64 other_rowid = other.value(QStringLiteral("row_id")).toLongLong();
        if (!set.isEmpty())
            db.execute(QStringLiteral("UPDATE seller SET ") + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
                       values << rowid);
        // The other row is deleted even when it had nothing to copy.
        db.execute(QStringLiteral("DELETE FROM seller WHERE rowid = ?"), {other_rowid});
    }
}

}
