/*
 * Holds the row rules of the buyer imports. Each list has a values function that turns an entry
 * into BuyerListValues. BuyerRowWriter::write combines those values with the item's reply, finds
 * the account's oldest non-copy row of the item, and either inserts a new row or updates that one,
 * collecting the fields in BidderFields. write_item in the item import also uses BidderFields,
 * whose insert and update bind every value in the order the fields were added.
 */
#include "buyerimport/buying_list_rows.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/get_myebay_buying_call.h"
#include "ebayapi/trading_call.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "sellerimport/reply_values.h"

#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace gavelry::buyerimport {

namespace {

// Only the clock value is written, with no zone, so the time is stored as the QDateTime shows it.
QString stored_time(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QVariant flag(bool b)
{
    return QVariant(b ? 1 : 0);
}

// What the update reads of the row it found.
struct BidderRow {
    qint64 rowid = 0;
    QVariant completed;
    QVariant trans_comp;
    QVariant id;
    QVariant seller_id;
    QVariant activelist;
    QVariant seller_email;
    QVariant end;
};

// Null counts as false here; write's completed check tests Null itself where Null must mean
// finished.
bool is_true(const QVariant& v)
{
    return !v.isNull() && v.toLongLong() != 0;
}

std::optional<BidderRow> find_row(db::Database& db, const QString& item, const QString& userid)
{
    // Only the oldest matching row is read, so the lists never write any further rows of the item.
    const auto rows = db.rows(QStringLiteral("SELECT rowid, Completed, Trans_comp, Id, Seller_id, activelist, Seller_email, "
                                             "\"End\" FROM Bidder WHERE item = ? AND Duplicated = 0 AND username = ? "
                                             "ORDER BY rowid LIMIT 1"),
                              {item, userid});
    // No row means the entry will be inserted.
    if (rows.empty())
        return std::nullopt;
    const db::Record& r = rows.front();
    BidderRow row;
    row.rowid = r.value_at(0).toLongLong();
    row.completed = r.value_at(1);
    row.trans_comp = r.value_at(2);
    row.id = r.value_at(3);
    row.seller_id = r.value_at(4);
    row.activelist = r.value_at(5);
    row.seller_email = r.value_at(6);
    row.end = r.value_at(7);
    return row;
}

// The Id an existing row keeps, or nullopt when it takes the list's text.
// A Null field never satisfies a test.
bool keeps_id(const BidderRow& row, const BuyerListValues& v, const QString& userid)
{
    // The won list always writes the buyer as the Id.
    if (v.won)
        return false;
    const bool has_id = !row.id.isNull();
    const QString id = row.id.toString();
    // A finished transaction keeps a real bidder name, but not the lost list's placeholder, which
    // a later list may replace.
    if (is_true(row.trans_comp) && has_id && id != QLatin1String(buyer_text::get_details_bidder))
        return true;
    // A watched row keeps its Id only when the Id already names the account.
    return v.watching && has_id && id == userid;
}

}

void BidderFields::add_dates(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    // End is quoted because END is an SQL keyword.
    if (end)
        add("\"End\"", stored_time(*end));
    if (start)
        add("start", stored_time(*start));
    // Length is written only when both times are known.
    if (start && end)
        add("Length", QString::number(core::days_between(*start, *end)));
}

void BidderFields::insert(db::Database& db) const
{
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : fields_) {
        names << QLatin1String(name);
        values << value;
    }
    // There is one placeholder per field: for three fields, the repeated text "?, ?, ?, " loses
    // its last two characters.
    db.execute(QStringLiteral("INSERT INTO Bidder (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   QStringLiteral("?, ").repeated(names.size()).chopped(2) + QLatin1Char(')'),
               values);
}

void BidderFields::update(db::Database& db, qint64 rowid) const
{
    QStringList names;
    QVariantList values;
    for (const auto& [name, value] : fields_) {
        names << QLatin1String(name);
        values << value;
    }
    // The rowid is bound last, matching the final placeholder in the WHERE clause.
    values << rowid;
    // join puts " = ?, " between the names and the tail closes the last one, so names a and b give
    // "a = ?, b = ? WHERE rowid = ?".
    db.execute(QStringLiteral("UPDATE Bidder SET ") + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?"),
               values);
}

std::optional<CurrentBidderItem> current_bidder_item(core::AppContext& ctx)
{
    if (!ctx.views)
        return std::nullopt;
    db::DataControl& bidder = ctx.views->Bidder();
    if (!bidder.has_current())
        return std::nullopt;
    const QString item = bidder.value(QStringLiteral("item")).toString();
    if (item.isEmpty())
        return std::nullopt;
    // The view is returned by reference, so the result must not outlive ctx.views.
    return CurrentBidderItem{bidder, item};
}

BuyerListValues watch_list_values()
{
    BuyerListValues v;
    v.watching = true;
    v.high_bidder = QLatin1String(buyer_text::not_winning);
    return v;
}

BuyerListValues bid_list_values(const ebayapi::BuyingItem& entry, const QString& userid)
{
    BuyerListValues v;
    v.active = true;
    v.quantity = entry.quantity_won.value_or(0);
    // A quantity_won of 1 writes the account as high bidder with the entry's max bid; otherwise
    // the transaction's max bid is taken.
    if (entry.quantity_won == 1) {
        v.high_bidder = userid;
        v.max_bid = entry.max_bid.value_or(core::Money());
    } else {
        v.high_bidder = QLatin1String(buyer_text::not_winning);
        v.max_bid = entry.transaction_max_bid.value_or(core::Money());
    }
    return v;
}

BuyerListValues lost_list_values(const ebayapi::BuyingItem& entry)
{
    BuyerListValues v;
    v.lost = true;
    v.completed = true;
    v.quantity = entry.quantity_won.value_or(0);
    // The placeholder stands where the high bidder is unknown, and keeps_id lets a later list
    // replace it.
    v.high_bidder = QLatin1String(buyer_text::get_details_bidder);
    v.max_bid = entry.max_bid.value_or(core::Money());
    return v;
}

BuyerListValues won_list_values(const ebayapi::BuyingItem& entry, const QString& userid)
{
    BuyerListValues v;
    v.won = true;
    v.completed = true;
    v.quantity = entry.quantity_won.value_or(0);
    v.high_bidder = userid;
    v.seller_id = QLatin1String(buyer_text::get_details_seller);
    return v;
}

BuyerRowWriter::BuyerRowWriter(db::Database& db, QString userid, QString site, const QDateTime& now, qint64 offset_minutes)
    : db_(db), userid_(std::move(userid)), site_(std::move(site)),
      // eBay's times are wall times without a zone; now is compared the same way.
      now_(QDateTime(now.date(), now.time(), Qt::UTC)), now_text_(stored_time(now)), offset_minutes_(offset_minutes)
{
}

BuyerRowWriter::Outcome BuyerRowWriter::write(const ebayapi::BuyingItem& entry, const BuyerListValues& v)
{
    const ebayapi::TradingItem& t = entry.item;
    // Trimmed before the lookup and the write, so surrounding blanks never lead to a second row.
    const QString item = t.item_id.value_or(QString()).trimmed();
    if (const QString refused = sellerimport::item_refusal(t); !refused.isEmpty()) {
        refused_items_ << sellerimport::shown_id(item) + QStringLiteral(": ") + refused;
        return Outcome::Refused;
    }
    const std::optional<QDateTime> end = t.end_time ? ebayapi::parse_ebay_time(*t.end_time) : std::nullopt;
    const std::optional<QDateTime> start = t.start_time ? ebayapi::parse_ebay_time(*t.start_time) : std::nullopt;
    const QString listing_type = ebayapi::listing_type_code(t.listing_type.value_or(QString()));
    const qint64 bid_count = t.bid_count.value_or(0);
    std::optional<core::Money> price = t.current_price;
    qint64 quantity = v.quantity;
    // For type "1" the quantity is forced to 1, and with no bids both the price and the quantity
    // become 0.
    if (listing_type == QLatin1String("1")) {
        quantity = 1;
        if (bid_count == 0) {
            price = core::Money();
            quantity = 0;
        }
    }
    // An unknown seller is stored as a single blank.
    const QString seller_id = v.seller_id.isEmpty() ? QStringLiteral(" ") : v.seller_id;

    const std::optional<BidderRow> row = find_row(db_, item, userid_);
    if (row) {
        // A won row is rewritten until its seller's address is known; the
        // other lists leave a finished row alone.
        const bool leave = v.won ? row->seller_email.toString().contains(QLatin1Char('@')) : row->completed.isNull() || is_true(row->completed);
        // A Null Completed counts as finished here, unlike in is_true.
        if (leave)
            return Outcome::LeftAlone;
    }
    const bool adding = !row;

    BidderFields c;
    auto put = [&](const char* name, const QVariant& value) { c.add(name, value); };
    put("item", item);
    c.add_dates(start, end);
    // An update without a price keeps the stored one, while a new row gets zero.
    if (price)
        put("Price", price->to_db());
    else if (adding)
        put("Price", core::Money().to_db());
    // An update keeps its title when the reply has none.
    if (t.title || adding)
        put("Title", sellerimport::kept_text(t.title.value_or(QString()), sellerimport::text_limit::title));
    // A seller id that is already stored is never overwritten by the lists' values.
    if (adding || row->seller_id.isNull())
        put("Seller_id", seller_id);
    if (adding || !keeps_id(*row, v, userid_))
        put("Id", v.high_bidder);
    put("quantity", quantity);
    put("username", userid_);
    put("site", site_);
    if (t.site)
        if (const auto number = ebayapi::site_number(*t.site))
            put("siteid", *number);
    put("auction_type", listing_type);
    put("No_bids", bid_count);
    if (v.won)
        put("Reserve_met", 1);
    const bool row_active = row && is_true(row->activelist);
    // maxbid is written on insert, and on update only for an active row seen in a list other than
    // watch; the won list never writes it.
    if (!v.won && (adding || (row_active && !v.watching)))
        put("maxbid", v.max_bid.to_db());
    put("lastupdated", now_text_);
    // An active row stays active, with watching cleared and activelist left as it is; other rows
    // take both flags from the list.
    if (row_active) {
        put("watching", 0);
    } else {
        put("activelist", flag(v.active));
        put("watching", flag(v.watching));
    }

    // The ended test on the end just written (or the one the row holds).
    std::optional<QDateTime> ends = end;
    if (!ends && row && !row->end.isNull())
        ends = ebayapi::parse_ebay_time(row->end.toString());
    // This is the same ended test as in write_item, against now_, which is fixed when the writer
    // is built.
    const bool time_passed = ends && core::minutes_between(now_, *ends) - offset_minutes_ < 0;
    // A lost entry won by someone else, or a watched item past its end, is marked finished.
    const bool ended = (v.lost && v.high_bidder != userid_) || (v.watching && time_passed);
    bool completed = v.completed;
    if (ended) {
        put("Trans_comp", 1);
        completed = true;
    } else if (!(v.won && row)) {
        // The won list never takes back a finished transaction of a row it rewrites.
        put("Trans_comp", flag(v.lost));
    }
    put("Completed", flag(completed));

    if (adding) {
        c.insert(db_);
        return Outcome::Added;
    }
    c.update(db_, row->rowid);
    return Outcome::Updated;
}

QStringList BuyerRowWriter::take_refused_items()
{
    // Hands over the list and leaves it empty, so each call returns only the refusals made since
    // the last one.
    return std::exchange(refused_items_, {});
}

qint64 ebay_hour_offset_minutes(db::Database& db)
{
    // Only the first Misc row counts: 2 hours gives 120 minutes, and a missing row gives 0.
    const auto rows = db.rows(QStringLiteral("SELECT Ebay_hour_difference FROM Misc LIMIT 1"));
    if (rows.empty())
        return 0;
    return 60 * rows[0].value_at(0).toLongLong();
}

}
