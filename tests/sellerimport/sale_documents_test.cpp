/*
 * Imports two sales of one fixed-price listing and renders a statement and a mailing label for
 * each buyer, checking that each document shows that buyer's quantity and price on exactly one
 * item line. The fixture's constructor fills the account's setup row, writes the listing row
 * straight into the book, queues two transactions with the fake service and runs the transaction
 * import. `document` builds a catalogue entry's query for one buyer and paginates a layout over
 * it. The test also checks that the sale rows' own Quantity column stays null, so the quantities
 * shown cannot come from that column.
 */
#include "import_fixture.h"
#include "platform/report/paginator.h"
#include "reports/layouts/document_layouts.h"
#include "reports/report_catalogue.h"
#include "reports/layouts/layout_lines.h"
#include "sellerimport/transactions_import.h"

using namespace gavelry;
using fake_ebay::TransactionSpec;

namespace {

// Two buyers each bought from one fixed-price listing of five; the documents
// the seller prints for them show what each bought.
class SaleDocuments : public test::ImportTest {
protected:
    SaleDocuments()
    {
        // The setup row is inserted only when missing, so the UPDATE below always has a row to
        // change.
        if (book.db().scalar(QStringLiteral("SELECT count(*) FROM setup WHERE Userid = 'alice'")).toInt() == 0)
            book.db().execute(QStringLiteral("INSERT INTO setup (Userid) VALUES ('alice')"));
        // The address is one value whose five lines are separated by CR LF.
        book.db().execute(QStringLiteral("UPDATE setup SET name = ?, address = ? WHERE Userid = 'alice'"),
                          {QStringLiteral("Alice Marchetti"),
                           QStringLiteral("Marchetti Antiques\r\n27 Harbour Road\r\nUnit 4\r\nPortland, ME 04101\r\nUnited States")});
        // The listing itself, as the listing import leaves it.
        add_row(QStringLiteral("item, username, site, Title, Quantity, quantity_sold, transactionid, Price, auction_type, Completed, Reserve_met"),
                {QStringLiteral("110000000042"), QStringLiteral("alice"), QStringLiteral("eBay"), title, 5, 4, 0, 400000, QStringLiteral("9"), 0, 1});
        // The two sales share the item, price, address and shipping, and differ in transaction id,
        // quantity, buyer and second street line.
        const auto sale = [this](const char* transaction, int quantity, const char* buyer, const char* email, const char* name,
                                 const char* street2) {
            return TransactionSpec{.item_id = "110000000042", .transaction_id = transaction, .title = title.toStdString(),
                                   .price = "40.00", .quantity = quantity, .buyer_id = buyer, .buyer_email = email,
                                   .ship_to_name = name, .street1 = "Lindenstraße 14", .street2 = street2, .city = "Frankfurt am Main",
                                   .state = "Hessen", .postal_code = "60325", .country = "Germany", .shipping_cost = "4.90",
                                   .checkout_status = "CheckoutIncomplete", .complete_status = "Incomplete"};
        };
        // The quantities 1 and 3 add up to the four sold that the listing row records out of five.
        add_transactions({sale("918273645001", 1, "linden_margarethe", "margarethe@example.de", "Margarethe Vogelsang-Okonkwo",
                               "Hinterhaus, 3. OG links"),
                          sale("918273645002", 3, "harbour_finds", "harbour.finds@example.com", "Tobias Brenner", "")});
        // The import runs in the constructor, so the sale rows are in the book before any test
        // body reads them.
        sellerimport::import_seller_transactions_API(ctx(), credentials);
    }

    // The lines of an entry's document for one buyer.
    QStringList document(int entry, std::unique_ptr<report::Report> layout, const char* email)
    {
        reports::ReportValues v;
        v.account = QStringLiteral("alice");
        v.buyer_email = QString::fromUtf8(email);
        v.today = QDate(2026, 12, 12);
        // The catalogue entry builds the SQL and its bound values from the account, buyer email
        // and date; the layout must get both before Paginator::run.
        const reports::ReportQuery q = reports::catalogue_entry(entry)->query(v, book.db());
        layout->query_sql = q.sql;
        layout->query_values = q.values;
        // A fixed US English locale makes the dollar amounts checked below independent of the
        // machine's locale.
        layout->locale = QLocale(QLocale::English, QLocale::UnitedStates);
        return test::lines_of(report::Paginator::run(*layout, book.db()));
    }

    // The same title goes on the listing row and on both sales, so item lines can be matched on
    // it.
    const QString title = QStringLiteral("Art Deco brass table lamp, opaline glass shade, rewired, 1930s, working, 42 cm tall");
};

TEST_F(SaleDocuments, EachBuyersDocumentsShowTheQuantityTheyBought)
{
    // The listing row has transaction id 0, so only the two sale rows are counted.
    ASSERT_EQ(rows(QStringLiteral("transactionid <> 0")).size(), 2u);
    // These are the catalogue entry numbers of the statement and the mailing label.
    constexpr int statement = 3, mailing_label = 13;
    const struct {
        const char* email;
        const char* bought;
        const char* price;
    } buyers[] = {{"margarethe@example.de", "1", "$40.00"}, {"harbour.finds@example.com", "3", "$120.00"}};
    for (const auto& b : buyers) {
        SCOPED_TRACE(b.email);
        // The item number, full title and the buyer's own quantity form the start of the item row,
        // and each document must contain it exactly once.
        const QString item_line = QStringLiteral("110000000042 | ") + title + QStringLiteral(" | ") + QString::fromLatin1(b.bought) + QStringLiteral(" | ");

        const QStringList invoice = document(statement, reports::make_invoice(QDate(2026, 12, 12)), b.email);
        const QString text = invoice.join(u'\n');
        EXPECT_EQ(text.count(item_line), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(b.price))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Quantity | ") + QString::fromLatin1(b.bought))) << text.toStdString();
        // This rules out any line that shows nothing bought.
        EXPECT_FALSE(text.contains(QStringLiteral("Quantity | 0"))) << text.toStdString();

        const QString label = document(mailing_label, reports::make_maillabelreport(), b.email).join(u'\n');
        EXPECT_EQ(label.count(item_line), 1) << label.toStdString();
    }
    // The book keeps what the import wrote: the sale rows' Quantity stays empty.
    for (const db::Record& sale : rows(QStringLiteral("transactionid <> 0")))
        EXPECT_TRUE(sale["Quantity"].isNull());
}

}
