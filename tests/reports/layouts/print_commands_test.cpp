/*
 * Tests for the print toolbar and the filter bar's print button, run on a seeded temporary book.
 * The fixture's constructor seeds the database, registers the layouts with a clock-reading lambda,
 * and sets the locale, user and clock. It then loads the report list and selects every auction.
 * Each test presses a control and checks the shown page, the status bar, the rows stamped in the
 * database and the lines of the rendered report.
 */
#include "../runner/report_fixture.h"
#include "layout_lines.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "reports/layouts/report_layouts.h"
#include "reports/widgets/print_commands_wiring.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "reports/widgets/reports_wiring.h"
#include "support/scripted_file_chooser.h"
#include "views/auction_views.h"

#include <QAbstractButton>
#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

class PrintCommandsTest : public ::testing::Test {
protected:
    PrintCommandsTest()
    {
        test::seed_report_book(book.db());
        // The lambda reads the clock each time it is called, so the time set a few lines below is
        // the one layouts see, and it is the date checked on T3's Status_date.
        register_report_layouts(layouts, [this] { return book.clock.now(); });
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        ctx().selection.userid = QStringLiteral("tidewater");
        book.clock.set(QDateTime(QDate(2026, 2, 28), QTime(10, 0)));
        wiring->page().load_report_list();
        // Selecting "All Auctions" fills the auction views, so the seller rows searched by the
        // tests are present.
        window.auction_views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }
    core::AppContext& ctx() { return book.context(); }
    // The argument is one-based: button(5) triggers the toolbar's fifth action.
    void button(int n) { window.findChild<QToolBar*>(QStringLiteral("ctToolBar2"))->actions().at(n - 1)->trigger(); }
    // Dereferences the viewer's pages, so callers assert that pages exist before using it.
    QString shown() const { return test::lines_of(*wiring->page().arv->pages()).join(u'\n'); }

    test::TempBook book;
    LayoutRegistry layouts;
    test::ScriptedFileChooser files;
    // Members are built in declaration order, so the book's context and the layout registry exist
    // before the window and both wirings take them.
    mainwindow::frmmainfrm window{ctx()};
    ReportsWiring* wiring = new ReportsWiring(ctx(), window, layouts, files);
    int get_name_calls = 0;
    PrintCommandsWiring* toolbar = new PrintCommandsWiring(ctx(), window, layouts, [this] { ++get_name_calls; });
};

TEST_F(PrintCommandsTest, InvoiceButtonStampsPrintsAndShowsTheReportsPage)
{
    // A US seller's sales on eBay US: the book knows their currency.
    book.db().execute(QStringLiteral("UPDATE seller SET siteid = 0 WHERE siteid IS NULL"));
    db::DataControl& seller = window.auction_views().seller();
    // Makes the row whose item is T3 current; if several matched, the last one would win.
    for (qint64 i = 0; i < seller.record_count(); ++i)
        if (seller.row(i).value(QStringLiteral("item")).toString() == u"T3")
            seller.set_current_index(i);
    button(5);
    EXPECT_EQ(window.current_page(), mainwindow::reports_page);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Print Invoice"));
    // Only the first ten characters, the date part, are compared, so the stamped time of day does
    // not matter.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Status_date FROM seller WHERE item = 'T3'")).toString().left(10), QStringLiteral("2026-02-28"));
    ASSERT_TRUE(wiring->page().arv->pages());
    EXPECT_TRUE(shown().contains(QStringLiteral("T3 | Vase"))) << shown().toStdString();
    EXPECT_TRUE(shown().contains(QStringLiteral("Amount Paid | $30.00"))) << shown().toStdString();
}

TEST_F(PrintCommandsTest, LabelUsesTheAddressAsTheBoxShowsItAndGetNameRunsTheImport)
{
    auto* email = window.findChild<QLineEdit*>(QStringLiteral("email_pnl_0"));
    ASSERT_NE(email, nullptr);
    email->setText(QStringLiteral("a@x.example"));
    button(3);
    ASSERT_TRUE(wiring->page().arv->pages());
    EXPECT_TRUE(shown().contains(QStringLiteral("T1 | Ming bowl | - Not Paid"))) << shown().toStdString();
    button(6);
    EXPECT_EQ(get_name_calls, 1);
}

TEST_F(PrintCommandsTest, ABadMarginShowsReportErrorAndKeepsThePreviousReport)
{
    // A non-numeric first margin makes the report fail to build, so no pages are set and an error
    // prompt is shown.
    wiring->page().ctNEdit1[0]->setText(QStringLiteral("abc"));
    button(4);
    EXPECT_FALSE(wiring->page().arv->pages());
    ASSERT_FALSE(book.prompter.shown.empty());
    EXPECT_EQ(book.prompter.shown.back().title, QStringLiteral("Report Error"));
}

TEST_F(PrintCommandsTest, TheFilterBarsPrintButtonPrintsTheListAsShown)
{
    auto* print = window.findChild<QAbstractButton*>(QStringLiteral("print_filter_btn"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->toolTip(), QStringLiteral("Print Current Auction List/Filter View"));
    print->click();
    EXPECT_EQ(window.current_page(), mainwindow::reports_page);
    ASSERT_TRUE(wiring->page().arv->pages());
    EXPECT_TRUE(shown().contains(QStringLiteral("Current Auction List"))) << shown().toStdString();
}

TEST_F(PrintCommandsTest, PrintEmailShowsOnlyThisAccountsLetter)
{
    ctx().selection.userid = QStringLiteral("acct_a");
    // The user id is switched between the two letters so each is printed under its own account.
    toolbar->print_email({QStringLiteral("Letter of A"), QStringLiteral("a@x.example"), QStringLiteral("For A")});
    ctx().selection.userid = QStringLiteral("acct_b");
    toolbar->print_email({QStringLiteral("Letter of B"), QStringLiteral("b@x.example"), QStringLiteral("For B")});
    EXPECT_EQ(window.current_page(), mainwindow::reports_page);
    // Both letters stay flagged for printing, yet the report shows only the current account's
    // letter.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM Bulk WHERE printletter = 1")).toInt(), 2);
    ASSERT_TRUE(wiring->page().arv->pages());
    EXPECT_TRUE(shown().contains(QStringLiteral("Letter of B"))) << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("Letter of A")));
    EXPECT_TRUE(shown().contains(QStringLiteral("To: | b@x.example"))) << shown().toStdString();
}

}
}
