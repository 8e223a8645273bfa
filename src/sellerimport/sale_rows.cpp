/*
 * Turns a Trading transaction into a SaleTransaction and writes it to the seller table.
 * sale_transaction records the first refusal reason yet fills every field, so a refused sale can
 * still be named. SaleRowWriter::write then refuses the sale, updates the row found for item,
 * account and transaction id (or a single auction's listing row), or inserts a new row. Items
 * whose totals overflow and refused sales gather in two lists, which the caller drains with the
 * take_ methods.
 */
#include "sellerimport/sale_rows.h"

#include "core/legacy_numbers.h"
#include "core/setting_values.h"
#include "ebayapi/code_tables.h"
#include "ebayapi/trading_transaction.h"
#include "platform/db/database.h"
#include "sellerimport/listing_rules.h"
#include "sellerimport/reply_values.h"

#include <utility>

namespace gavelry::sellerimport {

namespace {

constexpr int name_width = 50;
// The listing type whose listing sells once: a single-item auction.
constexpr char single_sale_type[] = "1";
const QString crlf = QStringLiteral("\r\n");

QVariant date_value(const QDateTime& t)
{
    // An invalid time, such as text that did not parse, is stored as Null.
    return t.isValid() ? QVariant(core::setting_date_time_text(t)) : QVariant();
}

bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().isEmpty();
}

}

QString sale_row_name(const QString& name)
{
    // The name is cut first, then padded: "Ann" becomes "Ann" plus 47 blanks, and a 60-character
    // name keeps its first 50.
    return name.left(name_width).leftJustified(name_width, QLatin1Char(' '));
}

QString sale_row_address(const SaleTransaction& t)
{
    // Street 2 on its own line: run into street 1 it is a wrong postal address.
    const QString street = t.street2.trimmed().isEmpty() ? t.street1 : t.street1 + crlf + t.street2;
    // Empty parts keep their line breaks, so each part stays on its own line.
    return street + crlf + t.city + crlf + t.state + crlf + t.postal_code + crlf + t.country;
}

SaleTransaction sale_transaction(const ebayapi::TradingTransaction& t, const ebayapi::TradingItem& item)
{
    SaleTransaction s;
    // The first refusal found is kept: item id, then listing times, then the transaction's own
    // values.
    s.refused = item_id_refusal(t.item.item_id);
    if (s.refused.isEmpty())
        s.refused = item_times_refusal(item);
    if (s.refused.isEmpty())
        s.refused = transaction_refusal(t);
    // These fields are filled whatever the refusal, so write can name a refused sale by item and
    // TransactionID.
    s.item = t.item.item_id.value_or(QString()).trimmed();
    s.title = kept_text(t.item.title.value_or(QString()), text_limit::title);
    const auto site = t.buyer_site ? ebayapi::site_number(*t.buyer_site) : std::nullopt;
    s.siteid = site ? QVariant(*site) : QVariant();
    // The sale is paid in the listing's currency, whatever the buyer's site.
    const auto listed = item.site ? ebayapi::site_number(*item.site) : std::nullopt;
    s.currency = ebayapi::written_currency(listed ? QVariant(*listed) : QVariant(), {},
                                           t.transaction_currency.value_or(QString()));
    auto time = [](const std::optional<QString>& text) {
        // Absent text, or text not in this fixed pattern, gives an invalid QDateTime.
        return text ? QDateTime::fromString(*text, QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QDateTime();
    };
    s.start = time(item.start_time);
    s.end = time(item.end_time);
    s.listing_type = ebayapi::listing_type_code(item.listing_type.value_or(QString()));
    s.price = t.transaction_price.value_or(core::Money());
    s.transaction_id = transaction_number(t.transaction_id).value_or(0);
    s.transaction_text = t.transaction_id.value_or(QString()).trimmed();
    s.quantity = t.quantity_purchased.value_or(0);
    auto text = [](const std::optional<QString>& value) { return kept_text(value.value_or(QString()), text_limit::short_text); };
    s.buyer_email = text(t.buyer_email);
    s.buyer_id = text(t.buyer_id);
    s.feedback_score = t.buyer_feedback.value_or(0);
    s.buyer_name = text(t.ship_to_name);
    s.street1 = text(t.ship_to_street1);
    s.street2 = text(t.ship_to_street2);
    s.city = text(t.ship_to_city);
    s.state = text(t.ship_to_state);
    s.postal_code = text(t.ship_to_postal_code);
    s.country = text(t.ship_to_country);
    s.insurance = t.insurance_fee.value_or(core::Money());
    // A sum beyond the range counts as no shipping given.
    const auto shipping = t.shipping_cost.value_or(core::Money()).plus(t.shipping_additional_cost.value_or(core::Money()));
    s.shipping = shipping.value_or(core::Money());
    // Shipping of 5.00 and additional cost of 2.00 give 7.00. An overflowing sum gives Money()
    // here and sets out_of_range, so write lists the item.
    s.out_of_range = !shipping;
    // eBay's time as the book keeps its times, whatever the locale.
    s.last_modified = t.last_time_modified.value_or(QString());
    s.checkout = {text(t.checkout_status), text(t.complete_status), text(t.payment_method_used), text(t.ebay_payment_status)};
    return s;
}

SaleRowWriter::SaleRowWriter(db::Database& db, QString userid, QString site, QDateTime now)
    : statements_(db), userid_(std::move(userid)), site_(std::move(site)), now_text_(core::setting_date_time_text(now))
{
}

QStringList SaleRowWriter::take_unreadable_items()
{
    // Hands over the list and leaves it empty, so the next call sees only newer items.
    return std::exchange(unreadable_items_, {});
}

QStringList SaleRowWriter::take_refused_items()
{
    return std::exchange(refused_items_, {});
}

SaleRowWriter::Outcome SaleRowWriter::write(const SaleTransaction& t)
{
    if (!t.refused.isEmpty()) {
        // A refused sale is named as "item, TransactionID id: reason", with no TransactionID part
        // when eBay gave none.
        const QString sale = t.transaction_text.isEmpty() ? QString() : QStringLiteral(", TransactionID ") + shown_id(t.transaction_text);
        refused_items_ << shown_id(t.item) + sale + QStringLiteral(": ") + t.refused;
        return Outcome::Refused;
    }
    const std::optional<core::Money> price = t.price.times(t.quantity);
    const std::optional<core::Money> charges = t.shipping.plus(t.insurance);
    // The item is listed once however many of its sales overflow, and the write still goes ahead.
    if ((t.out_of_range || !price || !charges) && !unreadable_items_.contains(t.item))
        unreadable_items_ << t.item;
    const QString note = status_log_note(t.checkout, t.last_modified);
    // These indexes follow the column order of the SELECT below, so both must change together.
    enum Found { rowid, name, address, email, ship_cost, insure_cost, total_charges, status_log, auction_type, found_columns };
    const QString columns = QStringLiteral("SELECT rowid, name, address, email, ship_cost, insure_cost, total_charges, status_log, "
                                           "auction_type FROM seller WHERE item = ? AND username = ? AND ");
    auto find = [&](const QString& condition, const QVariantList& values) -> std::optional<QVariantList> {
        // ORDER BY rowid takes the oldest of several matching rows.
        db::Statement& lookup = statements_.get(columns + condition + QStringLiteral(" ORDER BY rowid LIMIT 1"));
        lookup.query(values);
        if (!lookup.next())
            return std::nullopt;
        QVariantList row;
        for (int i = 0; i < found_columns; ++i)
            row << lookup.value(i);
        lookup.finish();
        return row;
    };
    std::optional<QVariantList> found = find(QStringLiteral("transactionid = ?"), {t.item, userid_, t.transaction_id});
    // An auction sells once: its sale goes onto its listing row, whatever
    // transaction id eBay gives it, and the row stays the listing's.
    bool listing_row = t.transaction_id == 0;
    // A sale with transaction id 0 already matched the listing row above. Other sales look for one
    // only when no sale row of their own exists.
    if (!found && t.transaction_id != 0) {
        const std::optional<QVariantList> listing = find(QStringLiteral("IFNULL(transactionid, 0) = 0"), {t.item, userid_});
        // The sale's own type decides; the listing row's auction_type stands in only when eBay
        // gave none.
        const QString type = t.listing_type.isEmpty() && listing ? (*listing)[auction_type].toString() : t.listing_type;
        if (type == QLatin1String(single_sale_type)) {
            found = listing;
            listing_row = true;
        }
    }
    // Sales put onto a listing row, and single-auction sales inserted without one, keep
    // transaction id 0.
    const qint64 transaction_id = listing_row ? 0 : t.transaction_id;
    if (found) {
        const QVariantList& row = *found;
        // lastupdated and transactionid are always set, and values is built in step with the SET
        // clauses.
        QStringList sets = {QStringLiteral("lastupdated = ?"), QStringLiteral("transactionid = ?")};
        QVariantList values = {now_text_, transaction_id};
        auto set = [&](const char* field, const QVariant& value) {
            sets << QLatin1String(field) + QStringLiteral(" = ?");
            values << value;
        };
        if (blank(row[name]))
            set("name", sale_row_name(t.buyer_name));
        if (!t.currency.isNull())
            set("currency", t.currency);
        if (blank(row[address]))
            set("address", sale_row_address(t));
        // A row with an e-mail address keeps its buyer; a no-sale text gives way.
        if (!row[email].toString().contains(QLatin1Char('@'))) {
            set("email", t.buyer_email);
            set("Id", t.buyer_id);
            set("rating", t.feedback_score);
        }
        // The row's amounts stand unless eBay gave a nonzero one, and these feed the new total
        // below.
        core::Money ship = core::Money::from_db(row[ship_cost]);
        core::Money insure = core::Money::from_db(row[insure_cost]);
        if (!t.shipping.is_zero()) {
            ship = t.shipping;
            set("ship_cost", ship.to_db());
        }
        if (!t.insurance.is_zero()) {
            insure = t.insurance;
            set("insure_cost", insure.to_db());
        }
        // The charges are the shipping and insurance, unless the user has
        // entered charges of their own.
        const std::optional<core::Money> row_charges = ship.plus(insure);
        // The seller test reads the row's stored amounts from before this update. Charges of 6.00
        // with stored 5.00 and 1.00 are the import's, so new shipping of 7.00 makes them 8.00,
        // while charges of 10.00 stay. An overflowing new sum leaves the total as it is.
        if (!charges_entered_by_seller(core::Money::from_db(row[total_charges]), core::Money::from_db(row[ship_cost]),
                                       core::Money::from_db(row[insure_cost])) &&
            row_charges)
            set("total_charges", row_charges->to_db());
        set("status_log", prepend_status_log(note, row[status_log].toString()));
        // rowid goes last to fill the WHERE placeholder after all SET values.
        values << row[rowid];
        statements_.get(QStringLiteral("UPDATE seller SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"))
            .execute(values);
        return Outcome::Updated;
    }

    // Zero shipping or insurance is stored as Null rather than 0.
    const QVariant ship = t.shipping.is_zero() ? QVariant() : t.shipping.to_db();
    const QVariant insure = t.insurance.is_zero() ? QVariant() : t.insurance.to_db();
    // Completed, Reserve_met, total_tax, total_purchase and pending are literals, and the bound
    // list must follow the remaining columns in order. Length is the days between a valid start
    // and end. Price is Null when price times quantity overflows, and an overflowing charges sum
    // is written as Money().
    statements_.get(QStringLiteral("INSERT INTO seller (item, Title, \"End\", start, Completed, Length, Price, siteid, "
                               "Reserve_met, auction_type, email, Id, rating, quantity_sold, ship_cost, insure_cost, "
                               "total_tax, total_charges, total_purchase, pending, username, site, lastupdated, "
                               "transactionid, name, address, status_log, currency) "
                               "VALUES (?, ?, ?, ?, 1, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, 0, ?, 0, 0, ?, ?, ?, ?, ?, ?, ?, ?)"))
        .execute({t.item, t.title, date_value(t.end), date_value(t.start),
                 t.start.isValid() && t.end.isValid() ? QVariant(core::days_between(t.start, t.end)) : QVariant(),
                 price ? price->to_db() : QVariant(), t.siteid, t.listing_type, t.buyer_email, t.buyer_id,
                 t.feedback_score, t.quantity, ship, insure, charges.value_or(core::Money()).to_db(), userid_, site_,
                 now_text_, transaction_id, sale_row_name(t.buyer_name), sale_row_address(t), note + crlf, t.currency});
    return Outcome::Added;
}

}
