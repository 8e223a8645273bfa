/*
 * Turns Trading API item replies into the seller book's listing rows. listed_item reads one reply
 * into a ListedItem and applies the listing-type rules. A ListingRowWriter then writes each item:
 * prefetch can load a page's rows in one query, and write finds the item's row through lookup,
 * either from the prefetched rows, from a single query, or from a row still waiting under the
 * listing's UUID. write then builds a column list and binds every value to an INSERT or UPDATE
 * that is prepared once for each column set. The three take_ methods return the lists collected
 * since the previous call and empty them.
 */
#include "sellerimport/listing_rows.h"

#include "core/ebay_time.h"
#include "core/legacy_numbers.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"
#include "platform/db/database.h"
#include "sellerimport/reply_values.h"

#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace gavelry::sellerimport {

namespace {

std::optional<QDateTime> time_of(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return ebayapi::parse_ebay_time(*text);
}

// Trims the text and reads it as a 64-bit integer, so " 0012 " is stored as "12"; text that is not
// a number gives nullopt, just as missing text does.
std::optional<QString> number_text(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text->trimmed().toLongLong(&ok);
    return ok ? std::optional<QString>(QString::number(n)) : std::nullopt;
}

// Gives "yyyy-MM-dd HH:mm:ss", the same form that now_text_ and the End and start columns hold; an
// invalid time gives an empty string.
QString stored_time(const QDateTime& t)
{
    // Written by hand: the general formatter is a good part of a row's cost.
    if (!t.isValid())
        return {};
    const QDate d = t.date();
    const QTime tm = t.time();
    // The buffer has room for only four year digits, so any other year goes through the general
    // formatter.
    if (d.year() < 1000 || d.year() > 9999)
        return t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    char16_t text[19];
    // Writes the value from right to left, padding with zeros to the given width: put(5, 3, 2)
    // writes "03" at positions 5 and 6.
    auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, d.year(), 4);
    text[4] = u'-';
    put(5, d.month(), 2);
    text[7] = u'-';
    put(8, d.day(), 2);
    text[10] = u' ';
    put(11, tm.hour(), 2);
    text[13] = u':';
    put(14, tm.minute(), 2);
    text[16] = u':';
    put(17, tm.second(), 2);
    // char16_t and QChar share one 16-bit layout, so the buffer can be read as 19 QChars.
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

// A null column gives nullopt; any other stored value is read by the same parser as eBay's times.
std::optional<QDateTime> stored_time_value(const QVariant& v)
{
    if (v.isNull())
        return std::nullopt;
    return ebayapi::parse_ebay_time(v.toString());
}

core::Money money(const QVariant& v)
{
    return core::Money::from_db(v);
}

// Booleans are stored as the integers 1 and 0.
QVariant flag(bool b)
{
    return QVariant(b ? 1 : 0);
}

}

// A refusal is recorded, but every value is still read; write checks refused first and then writes
// nothing.
ListedItem listed_item(const ebayapi::TradingItem& t)
{
    ListedItem l;
    l.refused = item_refusal(t);
    l.item = t.item_id.value_or(QString()).trimmed();
    l.uuid = t.uuid.value_or(QString()).trimmed();
    l.start = time_of(t.start_time);
    l.end = time_of(t.end_time);
    l.title = kept_text(t.title, text_limit::title);
    l.description = kept_text(t.description, text_limit::description);
    l.subtitle = kept_text(t.subtitle.value_or(QString()), text_limit::subtitle);
    if (t.site)
        if (const auto number = ebayapi::site_number(*t.site))
            l.siteid = *number;
    // The second name may be empty, in which case the text ends in the dash, as in "Books-"; the
    // whole pair is then cut to 100 characters.
    if (t.category_name) {
        const QString pair = *t.category_name + QLatin1Char('-') + t.second_category_name.value_or(QString());
        l.category = kept_text(pair, 100);
    }
    l.category_no = number_text(t.category_id);
    // With no second category, "0" is written, and keeps_second_category also treats "0" as none.
    l.category_no2 = t.has_second_category ? number_text(t.second_category_id) : std::optional<QString>(QStringLiteral("0"));
    l.has_second_category = t.has_second_category;
    l.minbid = t.start_price;
    l.buyitnow = t.buy_it_now_price.value_or(core::Money());
    l.reserve = t.reserve_price.value_or(core::Money());
    l.insurance = t.insurance_fee.value_or(core::Money());
    bool shipping_out_of_range = false;
    if (t.has_shipping_option) {
        // A sum beyond the range counts as no shipping given.
        const auto shipping = t.shipping_cost.value_or(core::Money()).plus(t.shipping_additional_cost.value_or(core::Money()));
        l.shipping = shipping.value_or(core::Money());
        // plus returns nullopt on overflow; the shipping then becomes 0, so it is not written, and
        // the item is marked out of range.
        shipping_out_of_range = !shipping;
    }

    ListingValues& v = l.values;
    // A missing type is coded from an empty string; listing_type_given stays false, so an update
    // leaves the stored auction_type as it is.
    v.listing_type = ebayapi::listing_type_code(t.listing_type.value_or(QString()));
    l.listing_type_given = t.listing_type.has_value();
    v.quantity_sold = t.quantity_sold.value_or(0);
    v.bid_count = t.bid_count.value_or(0);
    v.quantity = t.quantity.value_or(0);
    v.price = t.current_price;
    if (t.has_high_bidder) {
        v.buyer_id = kept_text(t.high_bidder_id.value_or(QString()), text_limit::short_text);
        v.buyer_email = kept_text(t.high_bidder_email.value_or(QString()), text_limit::short_text);
    }
    l.quantity_sold_given = t.quantity_sold.has_value();
    l.bid_count_given = t.bid_count.has_value();
    // Without the count its rules decide by, a listing's sales are unknown,
    // not none: no rule runs, and a total by quantity is not known either.
    const RuleCount count = rule_count(v.listing_type);
    // For example, a bid-counted type with no BidCount in the reply sets quantity_left to the
    // quantity and runs no rule. A type counted by quantity sold also drops the price, so an
    // update keeps the stored Price.
    if ((count == RuleCount::Bids && !l.bid_count_given) || (count == RuleCount::QuantitySold && !l.quantity_sold_given)) {
        v.quantity_left = v.quantity;
        if (count == RuleCount::QuantitySold)
            v.price.reset();
    } else {
        apply_listing_type_rules(v);
    }
    v.out_of_range = v.out_of_range || shipping_out_of_range;
    // A rule that set the buyer counts as giving both fields, even when the reply named no high
    // bidder.
    l.buyer_id_given = v.buyer_set || (t.has_high_bidder && t.high_bidder_id);
    l.buyer_email_given = v.buyer_set || (t.has_high_bidder && t.high_bidder_email);
    // With neither a high bidder nor a rule-set buyer, rating stays nullopt and an update leaves
    // the stored rating as it is.
    if (t.has_high_bidder)
        l.rating = t.high_bidder_feedback;
    else if (v.buyer_set)
        l.rating = 0.0;
    return l;
}

// Stored " 1234 " with no second category in the reply gives true; a stored "0" or an empty value
// gives false.
bool keeps_second_category(const ListedItem& l, const QVariant& stored_no2)
{
    const QString no2 = stored_no2.toString().trimmed();
    return !l.has_second_category && !no2.isEmpty() && no2 != QLatin1String("0");
}

// now_text_ is formatted once from the zone-less now_ and is written as lastupdated on every row
// of the run.
ListingRowWriter::ListingRowWriter(db::Database& db, QString userid, QString site, QDateTime now, qint64 offset_minutes,
                                   ListingFields fields)
    : db_(db), statements_(db), userid_(std::move(userid)), site_(std::move(site)),
      // eBay's times are wall times without a zone; now is compared the same way.
      now_(QDateTime(now.date(), now.time(), Qt::UTC)), now_text_(stored_time(now_)), offset_minutes_(offset_minutes),
      fields_(fields)
{
}

ListingRowWriter::~ListingRowWriter() = default;

db::Statement& ListingRowWriter::statement(const QString& sql)
{
    return statements_.get(sql);
}

namespace {

// write reads these by position: 0 rowid, 2 Contact, 3 Price, 4 Reserve, 5 Comments, 6 End, 8 and
// 9 the stored shipping and insurance, 10 to 17 the purchase parts, 18 and 19 the two totals, 20
// category_no2. LookupRow holds exactly 21.
const QString lookup_columns = QStringLiteral(
    "rowid, transactionid, Contact, Price, Reserve, Comments, \"End\", Trans_comp, ship_cost, insure_cost, "
    "cost, actual_ship_cost, actual_insure_cost, actual_price_tax, actual_other_cost, actual_ship_tax, "
    "actual_insure_tax, actual_other_tax, total_charges, total_purchase, category_no2");

// Only a listing row is the item's row: an item whose sales came in first has
// none yet and gets one.
const QString listing_rows_only = QStringLiteral(" AND (transactionid IS NULL OR transactionid = 0)");

}

// Both maps are cleared first, so rows from an earlier page are never used.
void ListingRowWriter::prefetch(const std::vector<ListedItem>& items)
{
    prefetched_.clear();
    pending_.clear();
    // One query for the page instead of one per item; the first row of each
    // item is the one the lookup would find.
    QVariantList values{userid_};
    for (const ListedItem& l : items)
        if (l.refused.isEmpty())
            values << l.item;
    // Only the user id is bound when every item was refused, so there is nothing to query.
    if (values.size() == 1)
        return;
    db::Statement& query = statement(QStringLiteral("SELECT ") + lookup_columns +
                                     QStringLiteral(", item FROM seller WHERE username = ? AND Duplicated = 0") + listing_rows_only +
                                     QStringLiteral(" AND item IN (") +
                                     QStringLiteral("?, ").repeated(values.size() - 1).chopped(2) +
                                     QStringLiteral(") ORDER BY rowid"));
    query.query(values);
    while (query.next()) {
        // The item column comes after the 21 lookup columns. Keys are lower case, so item numbers
        // that differ only in case match. With rows read by rowid and later ones skipped, the
        // lowest rowid is kept, as LIMIT 1 in lookup would keep it.
        const QString key = query.value(int(LookupRow().size())).toString().toLower();
        if (prefetched_.contains(key))
            continue;
        LookupRow& row = prefetched_[key];
        for (int i = 0; i < int(row.size()); ++i)
            row[size_t(i)] = query.value(i);
    }
    for (const ListedItem& l : items)
        if (l.refused.isEmpty())
            pending_.insert(l.item.toLower());
}

std::optional<ListingRowWriter::LookupRow> ListingRowWriter::lookup(const ListedItem& listed)
{
    const QString& item = listed.item;
    const QString key = item.toLower();
    // Only the first write of a prefetched item uses the page's rows: an item
    // met twice is looked up again, as the first may have added its row.
    if (pending_.remove(key)) {
        const auto found = prefetched_.constFind(key);
        if (found != prefetched_.constEnd())
            return *found;
        return waiting_row(listed.uuid);
    }
    // This is the prefetch query for one item; the item is bound as given, not lower-cased.
    db::Statement& one = statement(QStringLiteral("SELECT ") + lookup_columns +
                                   QStringLiteral(" FROM seller WHERE item = ? AND Duplicated = 0 AND username = ?") +
                                       listing_rows_only + QStringLiteral(" ORDER BY rowid LIMIT 1"));
    one.query({item, userid_});
    if (!one.next())
        return waiting_row(listed.uuid);
    LookupRow row;
    for (int i = 0; i < int(row.size()); ++i)
        row[size_t(i)] = one.value(i);
    return row;
}

std::optional<ListingRowWriter::LookupRow> ListingRowWriter::waiting_row(const QString& uuid)
{
    // An item with no UUID can never be matched to a waiting row.
    if (uuid.isEmpty())
        return std::nullopt;
    // The rows whose listing lost its answer are few: read once a run, not a
    // scan of the book for each new item.
    if (!waiting_) {
        waiting_.emplace();
        db::Statement& all = statement(QStringLiteral("SELECT upper(trim(post_uuid)), rowid FROM seller WHERE post_uuid IS NOT NULL "
                                                      "AND username = ? AND Duplicated = 0 AND (item IS NULL OR trim(item) = '')") +
                                       listing_rows_only + QStringLiteral(" ORDER BY rowid DESC"));  // the first row of a UUID wins
        all.query({userid_});
        while (all.next())
            waiting_->insert(all.value(0).toString(), all.value(1).toLongLong());
    }
    // Taken once: the row then holds the item's number, which finds it.
    const auto found = waiting_->constFind(uuid.toUpper());
    if (found == waiting_->constEnd())
        return std::nullopt;
    const qint64 rowid = *found;
    // Removing the entry stops a second item with the same UUID from taking the same row.
    waiting_->erase(found);
    db::Statement& one = statement(QStringLiteral("SELECT ") + lookup_columns + QStringLiteral(" FROM seller WHERE rowid = ?"));
    // The row is read again by rowid to get every lookup column; if the row is gone, the item is
    // added instead.
    one.query({rowid});
    if (!one.next())
        return std::nullopt;
    LookupRow row;
    for (int i = 0; i < int(row.size()); ++i)
        row[size_t(i)] = one.value(i);
    // While this is set, write clears Bulk_list and post_uuid and records the item among the filed
    // ones.
    filing_waiting_row_ = true;
    return row;
}

ListingRowWriter::Outcome ListingRowWriter::write(const ListedItem& l)
{
    if (!l.refused.isEmpty()) {
        refused_items_ << shown_id(l.item) + QStringLiteral(": ") + l.refused;
        return Outcome::Refused;
    }
    // Cleared before each lookup, because only waiting_row sets it, and a value left over from the
    // previous item would otherwise carry over.
    filing_waiting_row_ = false;
    const std::optional<LookupRow> looked_up = lookup(l);
    const bool found = looked_up.has_value();
    // On a new row, each stored(i) reads a null variant from this empty row.
    const LookupRow no_row{};
    const LookupRow& row = found ? *looked_up : no_row;
    // A row in contact with its buyer is the user's now.
    if (found && row[2].toLongLong() != 0)
        return Outcome::LeftAlone;
    // Each out-of-range item is listed once, however often it is written.
    if (l.values.out_of_range && !unreadable_items_.contains(l.item))
        unreadable_items_ << l.item;
    const bool adding = !found;
    auto stored = [&](int i) { return row[size_t(i)]; };

    const ListingValues& v = l.values;
    // The statement for this set of columns is prepared once per run; the
    // names are the literals below, so their addresses make the key.
    std::vector<const char*> names;
    QVariantList values;
    names.reserve(48);
    values.reserve(48);
    auto put = [&](const char* name, const QVariant& value) {
        names.push_back(name);
        values << value;
    };
    // An unread text is written as an empty string on a new row and left out of an update.
    auto put_text = [&](const char* name, const std::optional<QString>& value) {
        if (value)
            put(name, *value);
        else if (adding)
            put(name, QString());
    };

    put("item", l.item);
    if (l.end)
        put("\"End\"", stored_time(*l.end));
    if (l.start)
        put("start", stored_time(*l.start));
    if (l.start && l.end)
        put("Length", QString::number(listing_length(*l.start, *l.end)));
    // An unread price: 0 on a new row, the stored one on an update.
    const bool price_known = v.price.has_value() || adding;
    core::Money row_price = v.price.has_value() ? *v.price : (adding ? core::Money() : money(row[3]));
    if (price_known)
        put("Price", row_price.to_db());
    put_text("Title", l.title);
    if (adding || l.buyer_id_given)
        put("Id", v.buyer_id);
    if (adding || l.buyer_email_given)
        put("email", v.buyer_email);
    if (adding || l.quantity_sold_given)
        put("quantity", v.quantity_sold);
    if (adding) {
        put("total_tax", 0);
        put("transactionid", 0);
    }
    put("pending", 0);
    // The waiting row's listing is made and its answer recorded here: out of
    // the bulk collection, its attempt done (a post of it again is a new listing).
    if (filing_waiting_row_) {
        put("Bulk_list", 0);
        put("post_uuid", QVariant());
    }
    put("username", userid_);
    put("site", site_);
    if (l.siteid) {
        put("siteid", *l.siteid);
        put("currency", ebayapi::written_currency(*l.siteid));
    }
    if (adding || l.listing_type_given)
        put("auction_type", v.listing_type);
    if (l.rating || adding)
        put("rating", l.rating.value_or(0.0));
    if (adding || l.quantity_sold_given)
        put("quantity_sold", v.quantity_sold);
    if (adding || l.bid_count_given)
        put("No_bids", v.bid_count);
    put("buyitnow", l.buyitnow.to_db());
    const bool all_fields = fields_ == ListingFields::All;
    if (all_fields) {
        put_text("Description1", l.description);
        if (!l.subtitle.isEmpty())
            put("subtitle", l.subtitle);
        // On an update whose reply has no second category, while the row has one, both the
        // category text and category_no2 stay as stored.
        if (adding || !keeps_second_category(l, stored(20))) {
            put_text("category", l.category);
            if (l.category_no2)
                put("category_no2", *l.category_no2);
        }
        if (l.category_no)
            put("category_no", *l.category_no);
        if (l.minbid)
            put("Minbid", l.minbid->to_db());
        put("Reserve", l.reserve.to_db());
    }
    static constexpr const char* actual_costs[] = {"actual_ship_cost", "actual_insure_cost", "actual_price_tax",
                                                   "actual_other_cost", "actual_ship_tax", "actual_insure_tax",
                                                   "actual_other_tax"};
    if (adding)
        for (const char* name : actual_costs)
            put(name, 0);
    // With SaleState, both amounts count as zero, so neither is written and the totals use the
    // stored amounts.
    const core::Money shipping = all_fields ? l.shipping : core::Money();
    const core::Money insurance = all_fields ? l.insurance : core::Money();
    if (!shipping.is_zero())
        put("ship_cost", shipping.to_db());
    if (!insurance.is_zero())
        put("insure_cost", insurance.to_db());

    // The record panel's two totals follow the row's amounts; an update keeps
    // totals the user entered.
    const core::Money ship = shipping.is_zero() ? money(stored(8)) : shipping;
    const core::Money insure = insurance.is_zero() ? money(stored(9)) : insurance;
    // A total beyond the range is not written.
    std::optional<core::Money> purchase = money(stored(10));
    for (int i = 11; i <= 17 && purchase; ++i)
        purchase = purchase->plus(money(stored(i)));
    const std::optional<core::Money> charges = ship.plus(insure);
    // On an update, total_charges is rewritten only when charges_entered_by_seller says the stored
    // total is not the user's, and total_purchase only when the stored value is zero.
    if ((adding || !charges_entered_by_seller(money(stored(18)), money(stored(8)), money(stored(9)))) && charges)
        put("total_charges", charges->to_db());
    if ((adding || money(stored(19)).is_zero()) && purchase)
        put("total_purchase", purchase->to_db());
    put("lastupdated", now_text_);

    const bool met = reserve_met(row_price, all_fields ? l.reserve : money(stored(4)));
    put("Reserve_met", flag(met));

    // The end test runs only when the rules did not already complete the listing. It uses the
    // reply's end time, or else the stored End; with neither, Completed is written as 0.
    bool completed = v.completed;
    if (!completed) {
        const std::optional<QDateTime> end = l.end ? l.end : stored_time_value(stored(6));
        if (end) {
            const EndTest t = end_test(now_, *end, offset_minutes_, v.buyer_id, met, stored(5).toString());
            completed = t.ended;
            if (t.trans_comp)
                put("Trans_comp", 1);
            if (t.comments)
                put("Comments", *t.comments);
        }
    }
    put("Completed", flag(completed));

    if (adding) {
        // The SQL is built only the first time this exact column list is met.
        row_statement(inserts_, names, [&] {
            QStringList list;
            for (const char* name : names)
                list << QLatin1String(name);
            const QString marks = QStringLiteral("?, ").repeated(int(names.size())).chopped(2);
            return QStringLiteral("INSERT INTO seller (") + list.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks + QLatin1Char(')');
        }).execute(values);
        return Outcome::Added;
    }
    // The rowid is bound last, for the WHERE clause.
    values << row[0];
    row_statement(updates_, names, [&] {
        QStringList list;
        for (const char* name : names)
            list << QLatin1String(name);
        // join gives "a = ?, b = ?", and the last " = ?" is appended after it.
        return QStringLiteral("UPDATE seller SET ") + list.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE rowid = ?");
    }).execute(values);
    // A waiting row is always found, so filed items are counted only on this update path.
    if (filing_waiting_row_)
        filed_items_ << l.item;
    return Outcome::Updated;
}

QStringList ListingRowWriter::take_unreadable_items()
{
    // Returns the list collected so far and leaves an empty one in its place.
    return std::exchange(unreadable_items_, {});
}

QStringList ListingRowWriter::take_refused_items()
{
    return std::exchange(refused_items_, {});
}

QStringList ListingRowWriter::take_filed_items()
{
    return std::exchange(filed_items_, {});
}

db::Statement& ListingRowWriter::row_statement(RowStatements& statements, const std::vector<const char*>& columns,
                                               const std::function<QString()>& sql)
{
    auto found = statements.find(columns);
    if (found == statements.end())
        found = statements.emplace(columns, std::make_unique<db::Statement>(db_.prepare(sql()))).first;
    return *found->second;
}

qint64 ebay_offset_minutes(db::Database& db)
{
    // Only the first Misc row is read; with no row, the offset is 0.
    const auto rows = db.rows(QStringLiteral("SELECT Ebay_hour_difference, Ebay_minute_difference FROM Misc LIMIT 1"));
    if (rows.empty())
        return 0;
    const qint64 hours = rows[0].value_at(0).toLongLong();
    const qint64 minutes = rows[0].value_at(1).toLongLong();
    // An offset out of range is no offset.
    if (!core::clock_offset_in_range(hours, minutes))
        return 0;
    // For example, 2 hours and 30 minutes give 150.
    return 60 * hours + minutes;
}

}
