/*
 * Checks how SaleRowWriter turns one SaleTransaction into a row of the seller table of a temporary
 * book. It covers a new row built from every field, and an existing row matched by item, account
 * and transaction id that keeps its stored buyer details and takes only fresh amounts and status
 * lines. It also covers a separate row for another account's sale, and an item id compared as
 * whole text. Each test builds its writer with account 'alice', site 'eBay' and the book clock's
 * now, fills a transaction from sale(), writes it, and reads the stored row back with row().
 * Amounts are compared through core::Money, and the stored integers are a hundred to the cent:
 * 12340000 reads back as 123400 cents.
 */
#include "qstring_printer.h"
#include "sellerimport/sale_rows.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using sellerimport::SaleRowWriter;
using sellerimport::SaleTransaction;

namespace {

class SaleRows : public ::testing::Test {
protected:
    // A fresh writer for each call. The lastupdated value the tests expect, 2026-12-12 12:00:00,
    // comes from the book clock's now passed here.
    SaleRowWriter writer() { return SaleRowWriter(book.db(), QStringLiteral("alice"), QStringLiteral("eBay"), book.clock.now()); }

    // Every field is set so a new row can be checked column by column. Quantity 3 at 10.00 each is
    // why the stored Price is 30.00. The item can be overridden to test how rows are matched on
    // it.
    static SaleTransaction sale(qint64 id, const QString& item = QStringLiteral("110000000001"))
    {
        SaleTransaction t;
        t.item = item;
        t.title = QStringLiteral("Brass lamp");
        t.start = QDateTime(QDate(2026, 12, 1), QTime(23, 0));
        t.end = QDateTime(QDate(2026, 12, 8), QTime(1, 0));
        t.listing_type = QStringLiteral("9");
        t.siteid = 0;
        t.price = core::Money::from_cents(1000);
        t.transaction_id = id;
        t.quantity = 3;
        t.buyer_email = QStringLiteral("carol@example.com");
        t.buyer_id = QStringLiteral("carol");
        t.feedback_score = 12;
        t.buyer_name = QStringLiteral("Carol Buyer");
        t.street1 = QStringLiteral("1 Main St");
        t.street2 = QStringLiteral("Apt 2");
        t.city = QStringLiteral("Springfield");
        t.state = QStringLiteral("IL");
        t.postal_code = QStringLiteral("62701");
        t.country = QStringLiteral("United States");
        t.shipping = core::Money::from_cents(650);
        // The two status lines in note end with this stamp followed by ' GMT'.
        t.last_modified = QStringLiteral("12/10/2026 9:15:00 AM");
        // A complete checkout paid with PayPal gives the two lines of note; the two empty members
        // add no line.
        t.checkout = {QStringLiteral("CheckoutComplete"), {}, QStringLiteral("PayPal"), {}};
        return t;
    }

    // Fetches the one row of a transaction id. When none exists it returns an empty Record, so the
    // [] lookups that follow still run and only the size check reports the failure.
    db::Record row(qint64 transaction_id)
    {
        const auto rows = book.db().rows(QStringLiteral("SELECT * FROM seller WHERE transactionid = ?"), {transaction_id});
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? db::Record() : rows.front();
    }
    // Counts seller rows except those whose username is 'No Userid Set', so the expected counts
    // are the rows the tests made.
    qint64 count() { return book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE username <> 'No Userid Set'")).toLongLong(); }

    // The two lines one write adds, each led by CRLF. A row's status_log holds them, then one more
    // CRLF, then whatever the log held before.
    const QString note = QStringLiteral("\r\nEbay Checkout Status: Checkout is Complete - 12/10/2026 9:15:00 AM GMT"
                                        "\r\nEbay Checkout Status: Buyer to pay with PayPal - 12/10/2026 9:15:00 AM GMT");
    test::TempBook book;
};

TEST_F(SaleRows, ANewSaleRowIsBuiltWholeFromTheTransaction)
{
    // Added, because no row yet has this item, account and transaction id.
    EXPECT_EQ(writer().write(sale(7001)), SaleRowWriter::Outcome::Added);
    const db::Record r = row(7001);
    EXPECT_EQ(r["item"].toString(), QStringLiteral("110000000001"));
    EXPECT_EQ(r["Title"].toString(), QStringLiteral("Brass lamp"));
    EXPECT_EQ(r["start"].toString(), QStringLiteral("2026-12-01 23:00:00"));
    EXPECT_EQ(r["End"].toString(), QStringLiteral("2026-12-08 01:00:00"));
    // Length counts calendar days, 1 to 8 December, giving 7, although only 6 days and 2 hours
    // pass between 23:00 and 01:00.
    EXPECT_EQ(r["Length"].toString(), QStringLiteral("7"));
    // Price is unit price times quantity: 10.00 × 3 = 30.00.
    EXPECT_EQ(core::Money::from_db(r["Price"]), core::Money::from_cents(3000));
    EXPECT_EQ(r["quantity_sold"].toLongLong(), 3);
    EXPECT_EQ(core::Money::from_db(r["ship_cost"]), core::Money::from_cents(650));
    EXPECT_TRUE(r["insure_cost"].isNull());
    // On a new row total_charges is shipping plus insurance; no insurance was given, so 6.50 is
    // stored and insure_cost stays null.
    EXPECT_EQ(core::Money::from_db(r["total_charges"]), core::Money::from_cents(650));
    EXPECT_EQ(r["total_tax"].toLongLong(), 0);
    EXPECT_EQ(r["total_purchase"].toLongLong(), 0);
    EXPECT_EQ(r["Completed"].toInt(), 1);
    EXPECT_EQ(r["Reserve_met"].toInt(), 1);
    EXPECT_EQ(r["pending"].toInt(), 0);
    EXPECT_EQ(r["Duplicated"].toInt(), 0);
    EXPECT_EQ(r["auction_type"].toString(), QStringLiteral("9"));
    EXPECT_EQ(r["siteid"].toInt(), 0);
    EXPECT_EQ(r["username"].toString(), QStringLiteral("alice"));
    EXPECT_EQ(r["site"].toString(), QStringLiteral("eBay"));
    EXPECT_EQ(r["lastupdated"].toString(), QStringLiteral("2026-12-12 12:00:00"));
    EXPECT_EQ(r["email"].toString(), QStringLiteral("carol@example.com"));
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("carol"));
    EXPECT_EQ(r["rating"].toDouble(), 12);
    // The name is padded with spaces to 50 characters; a longer name is cut to 50, as the
    // 60-character case below shows.
    EXPECT_EQ(r["name"].toString(), QStringLiteral("Carol Buyer").leftJustified(50, QLatin1Char(' ')));
    // Address lines joined by CRLF in the order street1, street2, city, state, postal code,
    // country.
    EXPECT_EQ(r["address"].toString(), QStringLiteral("1 Main St\r\nApt 2\r\nSpringfield\r\nIL\r\n62701\r\nUnited States"));
    // A new row has no earlier log, so its status_log is just the note and one closing CRLF.
    EXPECT_EQ(r["status_log"].toString(), note + QStringLiteral("\r\n"));
}

TEST_F(SaleRows, StreetTwoHasALineOfItsOwnOnlyWhenGiven)
{
    SaleTransaction t = sale(7001);
    // sale_row_address is called unqualified and is found through argument-dependent lookup on
    // SaleTransaction's namespace.
    EXPECT_EQ(sale_row_address(t), QStringLiteral("1 Main St\r\nApt 2\r\nSpringfield\r\nIL\r\n62701\r\nUnited States"));
    // An empty street2 and one of blanks alike drop the line, rather than leaving an empty line
    // between street and city.
    for (const char* none : {"", "  "}) {
        t.street2 = QString::fromLatin1(none);
        EXPECT_EQ(sale_row_address(t), QStringLiteral("1 Main St\r\nSpringfield\r\nIL\r\n62701\r\nUnited States"));
    }
}

TEST_F(SaleRows, EachTransactionOfAnItemHasItsOwnRowAndASecondRunOnlyUpdates)
{
    // Three transactions of one item. The first pass adds a row for each id, and the second pass
    // matches each of those rows and reports Updated.
    for (int run = 0; run < 2; ++run)
        for (qint64 id : {7001, 7002, 7003})
            EXPECT_EQ(writer().write(sale(id)), run == 0 ? SaleRowWriter::Outcome::Added : SaleRowWriter::Outcome::Updated);
    // Three rows, not six: the second pass added none.
    EXPECT_EQ(count(), 3);
    // The second run's lines go in front of the first run's.
    EXPECT_EQ(row(7002)["status_log"].toString(), note + QStringLiteral("\r\n") + note + QStringLiteral("\r\n"));
    // After the update Price is still 10.00 × 3, the same as the first write gave.
    EXPECT_EQ(core::Money::from_db(row(7002)["Price"]), core::Money::from_cents(3000));
}

TEST_F(SaleRows, AnExistingRowKeepsWhatItHasAndGetsOnlyTheNewAmountsAndLines)
{
    // A row stored beforehand with another buyer and amounts in book units: 12340000 is 1234.00,
    // 40000 is 4.00, 10000 is 1.00 and 990000 is 99.00.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, transactionid, name, address, email, Id, rating, "
                                     "Price, ship_cost, insure_cost, total_charges, lastupdated, status_log, Title, Contact) "
                                     "VALUES ('110000000001', 'alice', 7001, 'Dan', 'Old address', 'dan@example.com', 'dan', 3, "
                                     "12340000, 40000, 10000, 990000, '2026-01-01 00:00:00', 'old', 'Kept title', 1)"));
    SaleTransaction t = sale(7001);
    // Insurance and a new title are set so the checks can show which transaction fields reach an
    // existing row: insurance does, the title does not.
    t.insurance = core::Money::from_cents(200);
    t.title = QStringLiteral("Other title");
    EXPECT_EQ(writer().write(t), SaleRowWriter::Outcome::Updated);

    const db::Record r = row(7001);
    // Buyer details already on the row win over the transaction's.
    EXPECT_EQ(r["name"].toString(), QStringLiteral("Dan"));
    EXPECT_EQ(r["address"].toString(), QStringLiteral("Old address"));
    EXPECT_EQ(r["email"].toString(), QStringLiteral("dan@example.com"));
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("dan"));
    EXPECT_EQ(r["rating"].toDouble(), 3);
    EXPECT_EQ(r["Title"].toString(), QStringLiteral("Kept title"));
    // Price keeps its stored 1234.00 instead of becoming 30.00.
    EXPECT_EQ(core::Money::from_db(r["Price"]), core::Money::from_cents(123400));
    // Shipping and insurance are the amounts the update does take from the transaction.
    EXPECT_EQ(core::Money::from_db(r["ship_cost"]), core::Money::from_cents(650));
    EXPECT_EQ(core::Money::from_db(r["insure_cost"]), core::Money::from_cents(200));
    // total_charges is not recomputed: it stays 99.00, although 6.50 + 2.00 would be 8.50.
    EXPECT_EQ(core::Money::from_db(r["total_charges"]), core::Money::from_cents(9900));
    EXPECT_EQ(r["Contact"].toInt(), 1);
    EXPECT_EQ(r["lastupdated"].toString(), QStringLiteral("2026-12-12 12:00:00"));
    // The new lines go in front, and the old text follows after one CRLF.
    EXPECT_EQ(r["status_log"].toString(), note + QStringLiteral("\r\nold"));
}

TEST_F(SaleRows, AnExistingRowWithoutBuyerDetailsGetsThem)
{
    // Email and Id hold '3 Fixed Price Sales' instead of a buyer, and name and address are unset;
    // such a row takes the transaction's buyer.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, transactionid, email, Id, ship_cost) "
                                     "VALUES ('110000000001', 'alice', 7001, '3 Fixed Price Sales', '3 Fixed Price Sales', 40000)"));
    SaleTransaction t = sale(7001);
    t.shipping = {};
    // Sixty characters, to show that the name is cut to 50 when it is filled in.
    t.buyer_name = QString(60, QLatin1Char('n'));
    writer().write(t);
    const db::Record r = row(7001);
    EXPECT_EQ(r["name"].toString(), QString(50, QLatin1Char('n')));
    EXPECT_EQ(r["address"].toString(), QStringLiteral("1 Main St\r\nApt 2\r\nSpringfield\r\nIL\r\n62701\r\nUnited States"));
    EXPECT_EQ(r["email"].toString(), QStringLiteral("carol@example.com"));
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("carol"));
    // No shipping in the transaction: the stored amount stays.
    EXPECT_EQ(core::Money::from_db(r["ship_cost"]), core::Money::from_cents(400));
}

TEST_F(SaleRows, AnotherAccountsSaleRowIsNotMatched)
{
    // Same item and transaction id, but under 'bob', so alice's write must add its own row.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, transactionid) VALUES ('110000000001', 'bob', 7001)"));
    EXPECT_EQ(writer().write(sale(7001)), SaleRowWriter::Outcome::Added);
    EXPECT_EQ(count(), 2);
}

TEST_F(SaleRows, AnItemIdIsJustText)
{
    // An alice row with item '1' and the same transaction id. Matching on anything but the whole
    // item text would reach this row.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, transactionid, Title) VALUES ('1', 'alice', 7001, 'untouched')"));
    // The quotes and the OR clause must stay plain characters of the item text, both when the row
    // is matched and when it is stored.
    const QString hostile = QStringLiteral("1' OR '1'='1");
    EXPECT_EQ(writer().write(sale(7001, hostile)), SaleRowWriter::Outcome::Added);
    // The second write finds the row the first one added under the same text.
    EXPECT_EQ(writer().write(sale(7001, hostile)), SaleRowWriter::Outcome::Updated);
    EXPECT_EQ(count(), 2);
    const auto rows = book.db().rows(QStringLiteral("SELECT item, Title, status_log FROM seller WHERE username = 'alice' ORDER BY rowid"));
    EXPECT_EQ(rows[0]["item"].toString(), QStringLiteral("1"));
    EXPECT_EQ(rows[0]["Title"].toString(), QStringLiteral("untouched"));
    // Neither write added a status line to the '1' row.
    EXPECT_TRUE(rows[0]["status_log"].isNull());
    EXPECT_EQ(rows[1]["item"].toString(), hostile);
}

}
