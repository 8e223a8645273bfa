#pragma once

#include "core/money.h"
#include "platform/db/database.h"
#include "sellerimport/checkout_note.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace gavelry::ebayapi {
struct TradingItem;
struct TradingTransaction;
}

namespace gavelry::sellerimport {

// One sale as the transactions imports read it, in the book's forms.
struct SaleTransaction {
    QString item;
    QString title;
    QDateTime start;  // eBay's times as eBay gives them (GMT, no zone)
    QDateTime end;
    QString listing_type;  // the book's code: "1", "2", "7", ...
    QVariant siteid;       // the buyer's site number, or Null when not known
    QVariant currency;     // what the buyer paid in, the listing's ("EUR"), or Null when not known
    core::Money price;     // per unit
    qint64 transaction_id = 0;
    QString transaction_text;  // the TransactionID as eBay wrote it, to name a refused sale
    qint64 quantity = 0;
    QString buyer_email;
    QString buyer_id;
    double feedback_score = 0;
    QString buyer_name;
    QString street1;
    QString street2;
    QString city;
    QString state;
    QString postal_code;
    QString country;
    core::Money shipping;   // first shipping option's cost plus additional cost
    core::Money insurance;
    QString last_modified;  // as shown in the checkout lines
    CheckoutCodes checkout;
    bool out_of_range = false;  // a value eBay gave was beyond the range and is left out
    QString refused;            // why eBay's values cannot be taken; empty: they can
};

// Reads a Trading transaction into the book's forms; `item` gives the
// listing's times and type (the transaction's own item, or the one the item
// transactions call gives for all).
SaleTransaction sale_transaction(const ebayapi::TradingTransaction& transaction, const ebayapi::TradingItem& item);

// The buyer's name as the sale row keeps it: exactly 50 characters, cut or
// padded with blanks.
QString sale_row_name(const QString& name);
// Street 1 and 2 run together, then city, state, postal code and country on
// lines of their own (CR LF).
QString sale_row_address(const SaleTransaction& t);

// Writes sales into `seller`: one sale row per item, account and transaction
// id; the sale of a single-item auction goes onto its listing row, which
// keeps transaction id 0. A new sale row is built whole from the transaction; an existing one
// gets the buyer's details only where it has none, the shipping amounts eBay
// gave, and the checkout lines in front of its log. Every value is bound.
class SaleRowWriter {
public:
    SaleRowWriter(db::Database& db, QString userid, QString site, QDateTime now);

    enum class Outcome { Added, Updated, Refused };
    // A total beyond the amounts the book can hold (price times quantity,
    // shipping plus insurance) is not written: the field keeps what it had.
    // A refused sale writes nothing.
    Outcome write(const SaleTransaction& t);

    // The items whose totals could not be written since the last call, each once.
    QStringList take_unreadable_items();
    // The sales refused since the last call, each with its TransactionID and
    // its reason: two refused sales of one item are told apart.
    QStringList take_refused_items();

private:
    db::StatementCache statements_;
    QString userid_;
    QString site_;
    QString now_text_;
    QStringList unreadable_items_;
    QStringList refused_items_;
};

}
