/*
 * Runs the document layouts, the invoice and the mailing label, over seller rows and checks the
 * text of the pages they print. Some tests insert rows into the fixture's database with add_sale,
 * select one row and run catalogue entry 2, which prints the invoice for that row's buyer. Others
 * build db::Record rows in memory and hand them straight to report::Paginator with a layout from
 * make_maillabelreport or make_invoice. The printed pages are flattened with lines_of and searched
 * for expected lines as substrings.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "core/money.h"
#include "platform/report/paginator.h"
#include "reports/layouts/document_layouts.h"
#include "reports/layouts/report_layouts.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

using test::lines_of;

class DocumentLayouts : public ::testing::Test {
protected:
    // Layouts are registered with a clock read from the fixture's book, so dates the invoice
    // prints follow that clock and not the wall clock.
    DocumentLayouts() { register_report_layouts(f.layouts, [this] { return f.book.clock.now(); }); }
    void add_sale(const char* item, const char* email, int payment, double price, double ship, double insure, double tax,
                  const char* status_date)
    {
        // Stores amounts as integer units of 1/10000, rounding to the nearest unit: 1.5 becomes
        // 15000 and 22 becomes 220000. Adding 0.5 rounds only non-negative amounts this way.
        auto c = [](double amount) { return QVariant(qint64(amount * 10000 + 0.5)); };
        // Every row is buyer9's completed sale with the reserve met, Trans_comp 1 and Quantity 1,
        // so the invoice groups rows by the email passed in.
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Name, Address, Payment, Trans_comp, "
                                           "Price, Ship_cost, insure_cost, total_tax, Status_date, Quantity, Completed, Reserve_met) "
                                           "VALUES (?,'tidewater',?,?,'buyer9','Ivy Buyer','9 Elm Row',?,1,?,?,?,?,?,1,1,1)"),
                            {QString::fromLatin1(item), QStringLiteral("Title ") + QString::fromLatin1(item), QString::fromLatin1(email),
                             payment, c(price), c(ship), c(insure), c(tax), QString::fromLatin1(status_date)});
    }
    test::ReportFixture f;
};

TEST_F(DocumentLayouts, InvoiceStampsTheRowAndTotalsThePaidGroupFromItsRows)
{
    const char* buyer = "invoice.buyer@example.com";
    add_sale("W1", buyer, 1, 22, 3, 1, 1.5, "2026-01-05");
    add_sale("W2", buyer, 1, 15, 2, 0, 0, "2026-02-28");
    add_sale("X1", "other.buyer@example.com", 1, 99, 0, 0, 0, "2026-02-28");
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("W1"));
    f.on_ebay_us();
    // Running the invoice for W1 also writes the run's date into Status_date, which is why W1's
    // 2026-01-05 reads 2026-02-28 afterwards.
    const ReportRunResult r = f.run(2);
    ASSERT_TRUE(r.pages);
    EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'W1'")).toString().left(10),
              QStringLiteral("2026-02-28"));
    const QString text = lines_of(*r.pages).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("Auction Invoice from user id: | tidewater"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("28-Feb-2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W1 | Title W1 | 1 | 2/28/26 | Yes | Yes | $22.00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W2 | Title W2 | 1 | 2/28/26 | Yes | Yes | $15.00"))) << text.toStdString();
    // Both rows have payment 1, so they form a paid group: 22 + 3 + 1 + 1.5 for W1 plus 15 + 2 for
    // W2 makes $44.50. The owed and due lines must then be absent.
    EXPECT_TRUE(text.contains(QStringLiteral("Amount Paid | $44.50"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Amount Owed")));
    EXPECT_FALSE(text.contains(QStringLiteral("Amount Due")));
    // X1 belongs to another email and must not join the invoice.
    EXPECT_FALSE(text.contains(QStringLiteral("X1")));
}

// An invoice speaks the currency of each sale's site, in the user's number
// form: a US listing's sale under French settings is in dollars. A buyer's
// sales on sites of two currencies total with the note that they are.
TEST_F(DocumentLayouts, InvoiceShowsEachSaleInItsSitesCurrency)
{
    const QLocale french(QLocale::French, QLocale::France);
    // Setting the locale strings together with the locale makes number forms French while the
    // currency sign still comes from each sale's site.
    f.book.context().locale = french;
    f.book.context().locale_strings = core::read_locale_strings(french);
    const char* buyer = "margarethe.vogelsang@example.de";
    add_sale("110588204417", buyer, 0, 123456.78, 12.5, 0, 0, "2026-02-28");
    add_sale("230977651402", "amelie.lefevre@example.fr", 0, 80, 6, 0, 0, "2026-02-28");
    add_sale("330145998210", "amelie.lefevre@example.fr", 0, 45.5, 4, 0, 0, "2026-02-28");
    // The US listing's sale knows its site; the others were listed by the program on eBay Germany and eBay US.
    f.book.db().execute(QStringLiteral("UPDATE seller SET siteid = 0 WHERE item = '110588204417'"));
    // Bulk_list_siteid 77 gives this row euros. The next row has siteid NULL and Bulk_list_siteid
    // 0, so it falls back to dollars, as its printed $ shows.
    f.book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list_siteid = 77 WHERE item = '230977651402'"));
    f.book.db().execute(QStringLiteral("UPDATE seller SET siteid = NULL, Bulk_list_siteid = 0 WHERE item = '330145998210'"));
    f.seller.refresh();

    f.select_seller_row(QStringLiteral("110588204417"));
    ReportRunResult r = f.run(2);
    ASSERT_TRUE(r.pages);
    QString text = lines_of(*r.pages).join(u'\n');
    // 1234567800 units is 123456.78, expected in French digit form with a dollar sign and no euro
    // anywhere on the page.
    const QString dollars = core::Money::from_units(1234567800).to_currency_string(french, QStringLiteral("$"));
    EXPECT_TRUE(text.contains(QStringLiteral("110588204417 | Title 110588204417 | 1 | ")) && text.contains(dollars)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'€')) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("several currencies"))) << text.toStdString();

    f.select_seller_row(QStringLiteral("230977651402"));
    r = f.run(2);
    ASSERT_TRUE(r.pages);
    text = lines_of(*r.pages).join(u'\n');
    EXPECT_TRUE(text.contains(core::Money::from_units(800000).to_currency_string(french, QStringLiteral("€")))) << text.toStdString();
    EXPECT_TRUE(text.contains(core::Money::from_units(455000).to_currency_string(french, QStringLiteral("$")))) << text.toStdString();
    // Amélie's two unpaid rows total 80 + 6 + 45.5 + 4 = 135.50 (1355000 units). Because one row
    // is in euros and one in dollars, the total carries no sign and takes the note instead.
    EXPECT_TRUE(text.contains(QStringLiteral("Amount Owed | ") + core::Money::from_units(1355000).to_number_string(french)
                              + QStringLiteral(" (several currencies)")))
        << text.toStdString();
}

TEST_F(DocumentLayouts, LabelMarksPaidAndNotPaidRows)
{
    std::vector<db::Record> rows;
    auto fields = std::make_shared<db::FieldList>(QStringList{QStringLiteral("item"), QStringLiteral("title"), QStringLiteral("payment"),
                                                              QStringLiteral("Seller.Name")});
    // Records are built directly over a shared field list, with no database. Payment 1 prints "-
    // Paid" and a null payment prints "- Not Paid".
    rows.emplace_back(fields, std::vector<QVariant>{QStringLiteral("L1"), QStringLiteral("Lamp"), 1, QStringLiteral("Ivy")});
    rows.emplace_back(fields, std::vector<QVariant>{QStringLiteral("L2"), QStringLiteral("Vase"), QVariant(), QStringLiteral("Ivy")});
    auto label = make_maillabelreport();
    const QString text = lines_of(report::Paginator::run(*label, rows)).join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("L1 | Lamp | - Paid"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("L2 | Vase | - Not Paid"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("To: | Ivy"))) << text.toStdString();
}

// Which field holds what a buyer bought depends on the row: a sale row of a
// listing that sells more than once has it in quantity_sold, an auction's own
// row (listing and sale at once) and a row entered by hand in Quantity.
TEST_F(DocumentLayouts, QtyIsTheQuantityBoughtWhicheverFieldTheRowHoldsItIn)
{
    // The cases expect quantity_sold when transactionid is nonzero, Quantity when it is zero or
    // null, and quantity_sold again when Quantity is null (H2).
    const struct {
        const char* item;
        QVariant transactionid, quantity, quantity_sold;
        const char* shown;
    } cases[] = {
        {"F1", qint64(918273645001), QVariant(), 3, "3"},      // fixed-price sale, as imported
        {"F2", qint64(918273645002), 5, 2, "2"},               // a sale row someone gave the listed quantity
        {"A1", 0, 1, QVariant(), "1"},                         // auction row, as the listing import leaves it
        {"A2", QVariant(), 1, 1, "1"},                         // auction row after its sale
        {"H1", QVariant(), 4, QVariant(), "4"},                // entered by hand
        {"H2", QVariant(), QVariant(), 2, "2"},                // only quantity_sold filled in
    };
    auto fields = std::make_shared<db::FieldList>(QStringList{QStringLiteral("item"), QStringLiteral("title"), QStringLiteral("payment"),
                                                              QStringLiteral("transactionid"), QStringLiteral("Quantity"),
                                                              QStringLiteral("quantity_sold")});
    std::vector<db::Record> rows;
    for (const auto& c : cases)
        rows.emplace_back(fields, std::vector<QVariant>{QString::fromLatin1(c.item), QStringLiteral("Mantel clock"), 0, c.transactionid,
                                                        c.quantity, c.quantity_sold});
    const QString label = lines_of(report::Paginator::run(*make_maillabelreport(), rows)).join(u'\n');
    // The invoice is given a fixed date, so its output does not depend on the clock. Both layouts
    // must print the same quantity for every row.
    const QString invoice = lines_of(report::Paginator::run(*make_invoice(QDate(2026, 12, 12)), rows)).join(u'\n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const QString line = QString::fromLatin1(c.item) + QStringLiteral(" | Mantel clock | ") + QString::fromLatin1(c.shown) + QStringLiteral(" | ");
        EXPECT_TRUE(label.contains(line)) << label.toStdString();
        EXPECT_TRUE(invoice.contains(line)) << invoice.toStdString();
    }
    // 3 + 2 + 1 + 1 + 4 + 2, all in one unpaid group.
    EXPECT_TRUE(invoice.contains(QStringLiteral("Quantity | 13"))) << invoice.toStdString();
}

}
}
