/*
 * Runs RecordPrint's record prints (invoice, envelope, mailing label and list print) against a
 * ReportFixture whose database each test fills with SQL rows. Each print returns a
 * ReportRunResult. Its pages are flattened to text lines by lines_of and searched for expected
 * amounts, names and totals. A refused print throws std::runtime_error, and a document whose query
 * finds nothing leaves pages empty and puts the reason on the status bar. One test sends the
 * envelope through the viewer's print dialog to a cups-pdf queue and reads back the PDF it writes.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "platform/db/data_control.h"
#include "reports/layouts/report_layouts.h"
#include "reports/record_print.h"
#include "reports/widgets/report_viewer.h"
#include "support/cups_pdf_queue.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include <gtest/gtest.h>
#include <string>
#include <utility>

namespace gavelry::reports {
namespace {

using test::lines_of;

class RecordPrintTest : public ::testing::Test {
protected:
    // f is declared before print, so it is built first and print's initializer can use its
    // context, layouts and seller; reordering the two members would break that. The clock lambda
    // reads the time each time a layout runs.
    RecordPrintTest() : print(f.book.context(), f.layouts, f.seller)
    {
        register_report_layouts(f.layouts, [this] { return f.book.clock.now(); });
    }
    // Price is stored as the cents times 100: 125000 cents is stored as 12500000 and shown as
    // 1,250.00. Each row is completed and belongs to tidewater.
    void add_bidder(const char* item, const char* title, qint64 cents, int trans_comp, const char* name, const char* address)
    {
        f.book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, username, Id, Title, \"End\", Price, Completed, Trans_comp, Name, Address) "
                                           "VALUES (?, 'tidewater', 'tidewater', ?, '2026-01-15 10:00:00', ?, 1, ?, ?, ?)"),
                            {QString::fromUtf8(item), QString::fromUtf8(title), cents * 100, trans_comp, QString::fromUtf8(name),
                             QString::fromUtf8(address)});
    }
    test::ReportFixture f;
    RecordPrint print;
};

TEST_F(RecordPrintTest, InvoiceStampsTheCurrentRowThenListsTheBuyersRowsStampedToday)
{
    // Amounts are whole cents and are stored times 100. W1 gives 22.00 + 3.00 + 1.00 + 1.50 =
    // 27.50.
    auto add = [this](const char* item, const char* email, qint64 price, qint64 ship, qint64 insure, qint64 tax, const char* stamped) {
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Payment, Price, Ship_cost, insure_cost, total_tax, "
                                           "Status_date, Completed, Reserve_met) VALUES (?, 'tidewater', ?, ?, 'buyer9', 1, ?, ?, ?, ?, ?, 1, 1)"),
                            {QString::fromLatin1(item), QStringLiteral("Title ") + QString::fromLatin1(item), QString::fromLatin1(email),
                             price * 100, ship * 100, insure * 100, tax * 100, QString::fromLatin1(stamped)});
    };
    add("W1", "invoice.buyer@example.com", 2200, 300, 100, 150, "2026-01-05");
    add("W2", "invoice.buyer@example.com", 1500, 200, 0, 0, "2026-02-28");
    add("X9", "someone.else@example.com", 900, 0, 0, 0, "2026-02-28");
    f.on_ebay_us();
    f.seller.refresh();
    // The invoice starts from the selected row W1, stamped 2026-01-05. It must restamp that row to
    // 2026-02-28, W2's date, so that both of the buyer's rows count as stamped today.
    f.select_seller_row(QStringLiteral("W1"));
    const ReportRunResult r = print.invoice(f.margins);
    ASSERT_TRUE(r.pages);
    EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'W1'")).toString().left(10), QStringLiteral("2026-02-28"));
    const QString text = lines_of(*r.pages).join(u'\n');
    // 27.50 from W1 plus 17.00 from W2 gives the one Amount Paid of 44.50. Each row has Payment
    // set, so no Amount Owed line appears, and X9 belongs to another buyer.
    EXPECT_EQ(text.count(QStringLiteral("Amount Paid | $44.50")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral(" | No | Yes | $")), 2) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Amount Owed")));
    EXPECT_FALSE(text.contains(QStringLiteral("X9")));
}

TEST_F(RecordPrintTest, EnvelopeShowsEachOpenNameAndAddressOnceOnADlEnvelope)
{
    // The two identical open rows must give one envelope line each for name and address. The
    // Trans_comp 1 row is left out.
    add_bidder("55019977", "Clock", 1000, 0, "Hal Seller", "3 Mill Lane");
    add_bidder("55019977", "Clock", 1000, 0, "Hal Seller", "3 Mill Lane");
    add_bidder("55019977", "Clock", 1000, 1, "Done Person", "9 Old Road");
    const ReportRunResult r = print.envelope(f.margins, QStringLiteral("55019977"));
    ASSERT_TRUE(r.pages);
    const QString text = lines_of(*r.pages).join(u'\n');
    EXPECT_EQ(text.count(QStringLiteral("Hal Seller")), 1) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("3 Mill Lane")), 1) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Done Person")));
    // Page sizes are in twips, so dividing by 20 gives points: 311.8 by 623.6, the 110 by 220 mm
    // DL envelope.
    EXPECT_NEAR(r.pages->page.paper_width() / 20, 311.8, 0.1);
    EXPECT_NEAR(r.pages->page.paper_height() / 20, 623.6, 0.1);
    for (const report::DisplayItem& item : r.pages->at(0)->items)
        EXPECT_LE(item.rect.right(), r.pages->page.paper_width() - r.pages->page.right_margin);
}

// The envelope through the viewer's Print and its dialog, accepted as it
// opens, onto a real cups-pdf queue: it must come out on DL, not on the
// queue's default paper.
TEST_F(RecordPrintTest, EnvelopePrintedFromTheViewerComesOutOnDl)
{
    // The queue search gives an empty name when no cups-pdf queue exists, and absent then holds
    // the reason for skipping.
    const test::CupsPdfQueue cups = test::find_cups_pdf_queue();
    if (cups.name.isEmpty())
        GTEST_SKIP() << cups.absent.toStdString();
    // A multi-line address joined by CR LF pairs, whose inner line must reach the PDF.
    add_bidder("55019977", "Clock", 1000, 0, "Margarethe Vogelsang-Okonkwo",
               "Lindenstraße 14\r\nHinterhaus, 3. OG links\r\n60325 Frankfurt am Main\r\nGermany");
    const ReportRunResult r = print.envelope(f.margins, QStringLiteral("55019977"));
    ASSERT_TRUE(r.pages);
    ReportViewer viewer;
    viewer.show_pages(r.pages);
    QString failure;
    viewer.on_error = [&](const QString& m) { failure = m; };

    // The process id makes the document name unique to this run, and wait_for_cups_pdf looks for a
    // PDF with this name.
    const QString title = QStringLiteral("gavelry-%1-viewer-envelope").arg(QCoreApplication::applicationPid());
    QPageLayout offered;
    bool accepted = false;
    // A zero-delay timer fires inside the dialog's own event loop once print() opens it. It
    // records the layout the dialog offers before any change, selects the cups-pdf queue in any
    // combo box that lists it, names the job and accepts. If no modal dialog is open, accepted
    // stays false.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        offered = dialog->printer()->pageLayout();
        for (QComboBox* box : dialog->findChildren<QComboBox*>()) {
            const int at = box->findText(cups.name);
            if (at >= 0)
                box->setCurrentIndex(at);
        }
        dialog->printer()->setDocName(title);
        accepted = true;
        dialog->accept();
    });
    viewer.print();
    ASSERT_TRUE(accepted) << "no print dialog opened";
    EXPECT_TRUE(failure.isEmpty()) << failure.toStdString();
    // The dialog starts from the envelope's own sheet and margins.
    EXPECT_EQ(offered.pageSize().id(), QPageSize::EnvelopeDL);
    EXPECT_EQ(offered.orientation(), QPageLayout::Portrait);
    // The offered margins are in points, and multiplying by 20 gives twips to compare with the
    // page's margins, within one twip.
    const QMarginsF twips = offered.margins(QPageLayout::Point) * 20;
    EXPECT_NEAR(twips.left(), r.pages->page.left_margin, 1);
    EXPECT_NEAR(twips.top(), r.pages->page.top_margin, 1);

    const QString written = test::wait_for_cups_pdf(cups, title);
    ASSERT_FALSE(written.isEmpty()) << "the queue " << cups.name.toStdString() << " wrote no " << title.toStdString() << ".pdf";
    EXPECT_TRUE(test::pdf_text(written).contains(QStringLiteral("Hinterhaus, 3. OG links"))) << test::pdf_text(written).toStdString();
    const QString info = test::pdf_info(written);
    // The DL size in points, rounded to whole numbers the way the PDF info tool reports it.
    EXPECT_TRUE(info.contains(QStringLiteral("Page size:       312 x 624 pts"))) << info.toStdString();
    QFile::remove(written);
}

TEST_F(RecordPrintTest, ListPrintTakesTheGridsRowsInItsOrderAsAPlainList)
{
    // Clears the Bidder rows the fixture holds, so only these three can appear on the list.
    f.book.db().execute(QStringLiteral("DELETE FROM Bidder"));
    add_bidder("B1", "Mantel clock", 5000, 0, "A", "a");
    add_bidder("B2", "Kettle", 100, 0, "B", "b");
    add_bidder("B3", "Cuckoo Clock", 1500, 0, "C", "c");
    db::DataControl view(f.book.db());
    // The list must match regardless of case, so both clocks pass the filter and the kettle does
    // not. Price order puts Cuckoo Clock (15.00) before Mantel clock (50.00).
    view.set_record_source(QStringLiteral("Bidder"), {QStringLiteral("Title LIKE ?"), {QStringLiteral("%clock%")}}, QStringLiteral("ORDER BY Price"));
    view.refresh();
    const ReportRunResult r = print.list_print(f.margins, false, view);
    ASSERT_TRUE(r.pages);
    const QStringList lines = lines_of(*r.pages);
    const QString text = lines.join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Current Auction List"))) << text.toStdString();
    const qsizetype cuckoo = text.indexOf(QStringLiteral("Cuckoo Clock")), mantel = text.indexOf(QStringLiteral("Mantel clock"));
    EXPECT_GE(cuckoo, 0);
    EXPECT_GT(mantel, cuckoo);
    EXPECT_FALSE(text.contains(QStringLiteral("Kettle")));
    // The totals line counts the two shown rows. With no date range chosen, no Between line is
    // printed.
    EXPECT_TRUE(text.contains(QStringLiteral("2 | Items Listed"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Between")));
    EXPECT_EQ(r.pages->page.orientation, report::Orientation::Landscape);
}

// The list print's totals over rows of two currencies say so, as the other
// report totals do; over rows of one currency (eBay Germany and eBay France)
// they do not, and no row's own amount does. The sales list and the
// purchases list alike.
TEST_F(RecordPrintTest, ListPrintTotalsOverSeveralCurrenciesSaySo)
{
    f.book.db().execute(QStringLiteral("DELETE FROM Bidder"));
    f.book.db().execute(QStringLiteral("DELETE FROM seller"));
    add_bidder("110588204417", "Vintage Leica M3 rangefinder body, chrome, serviced 2025, with original leather case", 125000, 1,
               "Margarethe Vogelsang-Okonkwo", "Lindenstraße 14");
    add_bidder("230977651402", "Meissen Zwiebelmuster Kaffeetasse mit Untertasse, 1. Wahl, unbenutzt", 8500, 1, "Jean-Baptiste Lefèvre",
               "12 rue des Lilas");
    // Copies each Bidder row into seller, so the sales list and the purchases list both hold the
    // same two items.
    for (const char* item : {"110588204417", "230977651402"})
        f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Price, \"End\", Completed, Reserve_met) "
                                           "SELECT Item, username, Title, 'buyer@example.com', 'buyer9', Price, \"End\", 1, 1 FROM Bidder "
                                           "WHERE Item = ?"),
                            {QString::fromLatin1(item)});
    const struct {
        const char* name;
        int first_site, second_site;
        bool several;
    } cases[] = {{"eBay US and eBay Germany", 0, 77, true}, {"eBay Germany and eBay France", 77, 71, false}};
    for (const auto& k : cases)
        for (const bool seller_view : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (seller_view ? " sales" : " purchases"));
            // Sets the site on both tables each round, so whichever list is printed sees the same
            // currencies.
            for (const char* table : {"seller", "Bidder"}) {
                f.book.db().execute(QStringLiteral("UPDATE %1 SET siteid = ? WHERE item = '110588204417'").arg(QLatin1String(table)), {k.first_site});
                f.book.db().execute(QStringLiteral("UPDATE %1 SET siteid = ? WHERE item = '230977651402'").arg(QLatin1String(table)), {k.second_site});
            }
            db::DataControl view(f.book.db());
            view.set_record_source(seller_view ? QStringLiteral("seller") : QStringLiteral("Bidder"), {}, QStringLiteral("ORDER BY Price"));
            view.refresh();
            const ReportRunResult r = print.list_print(f.margins, seller_view, view);
            ASSERT_TRUE(r.pages);
            const QStringList lines = lines_of(*r.pages);
            const QString totals = lines.filter(QStringLiteral("Items Listed")).join(u'\n');
            ASSERT_FALSE(totals.isEmpty()) << lines.join(u'\n').toStdString();
            // 1,250.00 + 85.00 = 1,335.00, and the note follows the total only when the currencies
            // differ.
            EXPECT_EQ(totals.contains(QStringLiteral("1,335.00 (several currencies)")), k.several) << totals.toStdString();
            EXPECT_EQ(totals.contains(QStringLiteral("several currencies")), k.several) << totals.toStdString();
            // The two item rows must exist, and neither may carry the note.
            const QString rows = lines.filter(QStringLiteral("110588204417")).join(u'\n') + lines.filter(QStringLiteral("230977651402")).join(u'\n');
            EXPECT_FALSE(rows.isEmpty()) << lines.join(u'\n').toStdString();
            EXPECT_FALSE(rows.contains(QStringLiteral("several currencies"))) << rows.toStdString();
        }
}

// A document whose query finds nothing says why instead of an empty page:
// a buyer whose only row is a multi-quantity listing's own (its high bidder)
// bought nothing there; the sale rows are someone else's.
TEST_F(RecordPrintTest, ALabelOrInvoiceThatFindsNoRowSaysWhy)
{
    const QString listing_buyer = QStringLiteral("high.bidder@example.com");
    // The listing's own row, transactionid 0, holds the high bidder's address. The row below it
    // with transactionid 5001 is the actual sale to another buyer.
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Price, Completed, Reserve_met, Trans_comp, "
                                       "transactionid) VALUES ('M1', 'tidewater', 'Stoneware mug', ?, 'high_bidder', 200000, 1, 1, 0, 0)"),
                        {listing_buyer});
    f.book.db().execute(QStringLiteral("INSERT INTO seller (item, username, Title, Email, Id, Price, Completed, Reserve_met, Trans_comp, "
                                       "transactionid) VALUES ('M1', 'tidewater', 'Stoneware mug', 'erin@example.com', 'erin_k', 100000, "
                                       "1, 1, 0, 5001)"));
    f.seller.refresh();
    f.select_seller_row(QStringLiteral("M1"));
    // Confirms the selection landed on the listing row, so the empty results below come from that
    // row's buyer.
    ASSERT_EQ(f.seller.value(QStringLiteral("Email")).toString(), listing_buyer);

    const ReportRunResult label = print.mailing_label(f.margins, listing_buyer);
    EXPECT_FALSE(label.pages);
    EXPECT_EQ(f.book.status_bar.status(), QStringLiteral("No mailing label printed: this buyer has no completed sale still to be sent"));
    const ReportRunResult invoice = print.invoice(f.margins);
    EXPECT_FALSE(invoice.pages);
    EXPECT_EQ(f.book.status_bar.status(),
              QStringLiteral("No invoice printed: this buyer has no completed sale with its reserve met stamped today"));
    // The report list says the same for its three documents.
    const struct {
        int node;
        const char* said;
    } listed[] = {{2, "No invoice printed: this buyer has no completed sale with its reserve met stamped today"},
                  {3, "No statement printed: this buyer has no completed sale with its reserve met"},
                  {13, "No mailing label printed: this buyer has no completed sale still to be sent"}};
    for (const auto& l : listed) {
        SCOPED_TRACE(l.node);
        f.select_seller_row(QStringLiteral("M1"));
        // Each list node is run with M1 reselected, and each must leave no pages and the same
        // message its direct print gives.
        EXPECT_FALSE(f.run(l.node).pages);
        EXPECT_EQ(f.book.status_bar.status(), QLatin1String(l.said));
    }
    // The sale row's buyer gets their label.
    const ReportRunResult sold = print.mailing_label(f.margins, QStringLiteral("erin@example.com"));
    ASSERT_TRUE(sold.pages);
    EXPECT_TRUE(lines_of(*sold.pages).join(u'\n').contains(QStringLiteral("Stoneware mug")));
}

TEST_F(RecordPrintTest, AMarginThatIsNotANumberStopsThePrint)
{
    std::array<QString, 4> margins = f.margins;
    margins[2] = QStringLiteral("wide");
    // A margin that does not parse as a number stops the print by throwing.
    EXPECT_THROW(print.mailing_label(margins, QStringLiteral("a@x.example")), std::runtime_error);
}

// The record toolbar's prints refuse margins that leave less than half
// their sheet, or one below 0, as the Reports page does, before the invoice
// stamps its row.
TEST_F(RecordPrintTest, MarginsThatLeaveNoRoomStopThePrint)
{
    // Returns the exception text, or an empty string when the print goes through.
    const auto refused = [](const auto& print_it) {
        try {
            print_it();
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    std::array<QString, 4> margins = f.margins;
    // Each pair leaves too little of the sheet or has a margin below zero.
    for (const auto& [left, right] : {std::pair("6.00", "6.00"), std::pair("3.00", "3.00"), std::pair("-0.50", "0.25")}) {
        SCOPED_TRACE(std::string(left) + " + " + right);
        margins[0] = QString::fromLatin1(left);
        margins[1] = QString::fromLatin1(right);
        EXPECT_EQ(refused([&] { print.mailing_label(margins, QStringLiteral("a@x.example")); }), QStringLiteral("Invalid page margin"));
        EXPECT_EQ(refused([&] { print.envelope(margins, QStringLiteral("55019977")); }), QStringLiteral("Invalid page margin"));
        // T1's stamp is read before the refused invoice and compared after it. Equal values show
        // the margins were refused before any row was stamped.
        const QVariant stamped = f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'T1'"));
        EXPECT_EQ(refused([&] { print.invoice(margins); }), QStringLiteral("Invalid page margin"));
        EXPECT_EQ(f.book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'T1'")), stamped);
    }
    // Margins of 1.00 each leave enough room, so the same label now prints.
    margins[0] = margins[1] = QStringLiteral("1.00");
    EXPECT_TRUE(print.mailing_label(margins, QStringLiteral("a@x.example")).pages);
}

}
}
