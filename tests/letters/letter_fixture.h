/*
 * Builds a scratch book for letter tests: it fixes the locale and the clock, adds two setup
 * accounts and selects the first, then puts a LetterDesk over the book's context. Tests store rows
 * with add(), turn a stored row into desk inputs with row_inputs(), and assign the result to
 * `inputs`. The desk reads `inputs` through its callback only when it is asked, so a test may
 * change them at any point after construction. The members are built in the order they are
 * declared, so `book` exists before the desk takes its context.
 */
#pragma once

#include "letters/letter_desk.h"
#include "support/temp_book.h"

#include <QVariantMap>

namespace gavelry::test {

// A book with the two harbourfinds accounts and a desk reading its current
// row from `inputs`, which a test fills as the record panel would show it.
class LetterBook {
public:
    LetterBook()
    {
        // Both the process default and the book's own locale are set to US English, so money and
        // dates read the same on any machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        book.context().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        // Status dates that come from "now" are always 2025-11-20 10:00.
        book.clock.set(QDateTime(QDate(2025, 11, 20), QTime(10, 0)));
        db().execute(QStringLiteral("insert into setup (Userid, UserEmail, name, address, Signiture, Sale_conditions, taxprice, taxshipping, taxinsurance, "
                                    "Bidder_comments, Rec_payment_comment, Sent_payment_comment, Goods_sent_comment, Goods_received_comment, feedback_request) "
                                    "values ('harbourfinds', 'sales@harbourfinds.test', 'Harbour Finds', '1 Quay St', 'Ann', 'Pay in 7 days.', 1, 0, 1, "
                                    "'Please send an invoice.', 'Thanks for paying.', 'Sent by card.', 'Shipped today.', 'Arrived well.', 'Please leave feedback.')"));
        // A second account with only an id and an email, next to the fully filled first one.
        db().execute(QStringLiteral("insert into setup (Userid, UserEmail) values ('harbourfinds2', 'two@harbourfinds.test')"));
        // row_inputs copies this selection into account_userid.
        book.context().selection.userid = QStringLiteral("harbourfinds");
    }

    db::Database& db() { return book.db(); }

    // Inserts a row; returns its rowid.
    qint64 add(const QString& table, const QVariantMap& fields)
    {
        QStringList names;
        QStringList marks;
        QVariantList values;
        // QVariantMap iterates in key order, so names and values stay paired: {"item", "Title"}
        // gives "insert into seller (Title,item) values (?,?)", because "T" sorts before "i".
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            names << it.key();
            marks << QStringLiteral("?");
            values << it.value();
        }
        // Table and column names go into the SQL text and the values are bound, so the map's keys
        // must be real column names.
        db().execute(QStringLiteral("insert into %1 (%2) values (%3)").arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))), values);
        return db().scalar(QStringLiteral("select last_insert_rowid()")).toLongLong();
    }

    // The result of parse_plain is dereferenced, so the text must be a plain amount the parser
    // accepts.
    static QVariant money(const char* text) { return core::Money::parse_plain(QString::fromLatin1(text))->to_db(); }

    // The desk's view of a row as the record panel would show it.
    letters::LetterInputs row_inputs(const QString& table, qint64 rowid)
    {
        const bool seller = table == QLatin1String("seller");
        const auto r = db().rows(QStringLiteral("select * from %1 where rowid = ?").arg(table), {rowid}).front();
        // A column the table lacks reads as an empty string, so one reader serves both the seller
        // and the buyer tables.
        const auto text = [&](const char* f) { return r.has_field(QString::fromLatin1(f)) ? r.value(QString::fromLatin1(f)).toString() : QString(); };
        // A null or missing flag column reads as 0, which is false.
        const auto flag = [&](const char* f) { return r.value(QString::fromLatin1(f)).toLongLong() != 0; };
        letters::LetterInputs in;
        in.has_row = true;
        // The box order is Completed, Contact, Response, Payment, Trans_comp.
        in.boxes = {flag("Completed"), flag("Contact"), flag("Response"), flag("Payment"), flag("Trans_comp")};
        in.checked.view = seller ? letters::LetterView::seller : letters::LetterView::buyer;
        in.checked.completed = flag("Completed");
        in.checked.email = text("email");
        in.checked.id = text("Id");
        in.checked.reserve_met = flag("Reserve_met");
        in.checked.seller_id_text = text("Seller_id");
        in.checked.seller_email_text = text("Seller_email");
        in.checked.high_bidder_text = text("Id");
        in.checked.account_userid = book.context().selection.userid;
        in.current.view = in.checked.view;
        in.current.rowid = rowid;
        in.current.item = text("item");
        in.current.title = text("Title");
        // On a seller row the key address is the buyer's `email`; on a buyer row it is
        // `Seller_email`.
        in.current.key_email = seller ? text("email") : text("Seller_email");
        in.current.seller_id_text = text("Seller_id");
        // Only buyer rows carry shipping; a null ship_cost is then cleared to an empty string, so
        // it differs from a stored amount.
        in.current.shipping_text = seller ? QString() : core::Money::from_db(r.value(QStringLiteral("ship_cost"))).to_plain();
        if (!seller && r.value(QStringLiteral("ship_cost")).isNull())
            in.current.shipping_text.clear();
        in.current.status_date = text("Status_date");
        in.current.trans_comp = flag("Trans_comp");
        return in;
    }

    TempBook book;
    letters::LetterInputs inputs;
    // Each call returns a copy of `inputs` as it stands at that moment.
    letters::LetterDesk desk{book.context(), [this] { return inputs; }};
};

}
