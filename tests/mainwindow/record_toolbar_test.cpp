/*
 * Tests the record toolbar of the Contact Details page in a composed main window over a temporary
 * book. The first test checks that its six buttons carry the expected text and tooltip, in order.
 * The second rewrites the Bidder table before the window opens, so the window sees only two
 * purchases. It then checks that Print Envelope refuses the completed one and prints the open one.
 */
#include "composed_window.h"
#include "reports/layouts/layout_lines.h"
#include "mainwindow/pages.h"
#include "platform/report/paged_report.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>

using namespace gavelry;

namespace {

// Each button of the Contact Details page's record toolbar says what it does.
TEST(RecordToolbar, EveryButtonCarriesItsToolTip)
{
    test::TempBook book;
    test::start_book(book, QStringLiteral("harbourfinds"));
    test::ComposedWindow composed(book.context());
    composed.open();
    const QList<QAction*> buttons = composed.w<QToolBar>(QStringLiteral("ctToolBar2")).actions();
    const std::pair<const char*, const char*> expected[] = {
        {"Send Feedback", "Send feedback to buyer or seller"},
        {"Copy Address", "Copy displayed address to all other people with the same email address"},
        {"Print Mailing Label", "Prints a shipping mailing label"},
        {"Print Envelope", "Prints an Envelope"},
        {"Print Invoice", "Prints a customer invoice"},
        {"Get Name", "Import Name and Address of High Bidder"},
    };
    // Asserted first, so a wrong count stops the test before the loop indexes past the end of
    // buttons.
    ASSERT_EQ(buttons.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // The 1-based button position is streamed into any failure message.
        EXPECT_EQ(buttons[qsizetype(i)]->text(), QLatin1String(expected[i].first)) << i + 1;
        EXPECT_EQ(buttons[qsizetype(i)]->toolTip(), QLatin1String(expected[i].second)) << i + 1;
    }
}

// Print Envelope of a purchase whose transaction is complete has nobody to
// address: no blank envelope, and the status bar says why. An open one prints.
TEST(RecordToolbar, PrintEnvelopeOfACompletedPurchaseSaysWhyInsteadOfPrintingABlankPage)
{
    const QString account = QStringLiteral("harbourfinds");
    test::TempBook book;
    test::start_book(book, account);
    // Emptying Bidder first leaves the grid with just the two purchases inserted below.
    book.db().execute(QStringLiteral("DELETE FROM Bidder"));
    // Both rows are identical except for Item and Trans_comp (…0001 is open with 0, …0002 is
    // complete with 1), so the only thing that can refuse the envelope is Trans_comp. The bound
    // values fill Item, username, Id and Trans_comp, in that order.
    for (const auto& [item, trans_comp] : {std::pair{"220044810001", 0}, std::pair{"220044810002", 1}})
        book.db().execute(QStringLiteral("INSERT INTO Bidder (Item, Title, username, Id, site, \"End\", Price, Completed, Trans_comp, Payment, "
                                         "Name, Address) VALUES (?, 'Victorian brass carriage clock with key, working, 8-day movement, "
                                         "c. 1890, boxed', ?, ?, 'eBay', '2025-11-12 20:00:00', 450000, 1, ?, 1, 'Alice Marchetti', "
                                         "'Marchetti Antiques\r\n27 Harbour Road\r\nUnit 4\r\nPortland, ME 04101\r\nUnited States')"),
                          {QString::fromLatin1(item), account, account, trans_comp});
    test::ComposedWindow composed(book.context());
    composed.open();
    test::pick_account(composed.window, account);
    views::AuctionViews& views = composed.window.auction_views();
    views.Auction_type_lst_Click(QStringLiteral("Bidder"));
    views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    // Index 3 is the fourth button, Print Envelope, in the order the first test checks.
    QAction* envelope = composed.w<QToolBar>(QStringLiteral("ctToolBar2")).actions().at(3);
    auto* reports = composed.window.findChild<reports::ReportsPage*>();
    ASSERT_NE(reports, nullptr);
    // A fatal ASSERT inside this lambda returns only from the lambda; the test body goes on.
    auto print_envelope_of = [&](const char* item) {
        // The grid's row of that purchase, as a click on it picks it.
        db::DataControl& bought = views.Bidder();
        // Every grid row is scanned and the one whose Item matches is made current. If none
        // matches, the itemno_txt_1 check fails.
        for (qint64 i = 0; i < bought.record_count(); ++i)
            if (bought.row(i).value(QStringLiteral("Item")).toString() == QLatin1String(item))
                views.move_to_row(core::ViewTable::Bidder, i);
        composed.window.set_current_page(mainwindow::contact_details_page);
        ASSERT_EQ(composed.w<QLineEdit>(QStringLiteral("itemno_txt_1")).text(), QLatin1String(item));
        ASSERT_TRUE(envelope->isEnabled());
        envelope->trigger();
    };

    // The completed purchase still switches to the reports page, but the viewer holds no pages.
    print_envelope_of("220044810002");
    EXPECT_EQ(composed.window.current_page(), mainwindow::reports_page);
    EXPECT_FALSE(reports->arv->pages());
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("No envelope printed: this item has no purchase still in progress"));

    print_envelope_of("220044810001");
    ASSERT_TRUE(reports->arv->pages());
    // The report's lines are joined with newlines, so each contains check searches the whole
    // printed text.
    const QString printed = test::lines_of(*reports->arv->pages()).join(u'\n');
    EXPECT_TRUE(printed.contains(QStringLiteral("Alice Marchetti"))) << printed.toStdString();
    EXPECT_TRUE(printed.contains(QStringLiteral("27 Harbour Road"))) << printed.toStdString();
}

}
