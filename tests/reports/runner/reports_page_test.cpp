/*
 * Drives the reports page through the real main window. The fixture seeds the book, registers the
 * recording layouts, sets en_US, the tidewater account, a fixed clock and the period. Tests then
 * click tree entries with the mouse and trigger toolbar buttons as a user would. Checks read the
 * status bar, the viewer's pages, the margin edits, the override cursor, the scripted file chooser
 * and the seller list behind the list page.
 */
#include "report_fixture.h"

#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "reports/widgets/reports_wiring.h"
#include "support/scripted_file_chooser.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

class ReportsPageTest : public ::testing::Test {
protected:
    ReportsPageTest()
    {
        // The book is seeded and the layouts registered before the report list loads and the All
        // Auctions query runs. Those two steps therefore see the fixture rows, the locale and the
        // account.
        test::seed_report_book(book.db());
        test::register_fixture_layouts(layouts, printed);
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        ctx().selection.userid = QStringLiteral("tidewater");
        book.clock.set(QDateTime(QDate(2026, 2, 28), QTime(10, 0)));
        page().load_report_list();
        views().Auction_status_lst_Click(QStringLiteral("All Auctions"));
        page().ctDEdit1_3->setText(QStringLiteral("02/14/2026"));
        page().ctDEdit1_4->setText(QStringLiteral("02/28/2026"));
    }

    core::AppContext& ctx() { return book.context(); }
    views::AuctionViews& views() { return window.auction_views(); }
    ReportsPage& page() { return wiring->page(); }

    // Selects the entry by index, scrolls it into view and clicks the centre of its row. The
    // page's own click handling runs, not just a change of selection.
    void click_entry(int node)
    {
        page().set_selected_node(node);
        QTreeWidgetItem* item = page().ctTree->currentItem();
        page().ctTree->scrollToItem(item);
        const QRect r = page().ctTree->visualItemRect(item);
        QTest::mouseClick(page().ctTree->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Toolbar buttons are counted from 1. In these tests, 1 shows or hides the tree, 2 saves and 3
    // makes the filter.
    void button(int n) { page().ctToolBar6->actions().at(n - 1)->trigger(); }

    // Sorted items of the list page's seller control, so row sets can be compared whatever order
    // the grid uses.
    QStringList seller_list_items()
    {
        QStringList out;
        db::DataControl& dc = views().seller();
        for (qint64 i = 0; i < dc.record_count(); ++i)
            out << dc.row(i).value(QStringLiteral("item")).toString();
        out.sort();
        return out;
    }

    test::TempBook book;
    LayoutRegistry layouts;
    QStringList printed;
    test::ScriptedFileChooser files;
    // Members are built in declaration order. The book and its context, the registry, the printed
    // list and the chooser must exist before the window and the wiring take them.
    mainwindow::frmmainfrm window{ctx()};
    ReportsWiring* wiring = new ReportsWiring(ctx(), window, layouts, files);
};

TEST_F(ReportsPageTest, ListHoldsTheEntriesInTheirOutline)
{
    QTreeWidget& tree = *page().ctTree;
    // There are two top-level groups, Seller and Bidder, each with three children, and the first
    // Seller child holds nine entries.
    ASSERT_EQ(tree.topLevelItemCount(), 2);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), QStringLiteral("Seller"));
    EXPECT_EQ(tree.topLevelItem(0)->childCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->child(0)->childCount(), 9);
    EXPECT_EQ(tree.topLevelItem(1)->text(0), QStringLiteral("Bidder"));
    EXPECT_EQ(tree.topLevelItem(1)->childCount(), 3);
    EXPECT_EQ(window.page(mainwindow::reports_page), &page());
    // The margin edits start from the fixture's defaults: 0.25 in the first and 0.50 in the
    // fourth.
    EXPECT_EQ(page().ctNEdit1[0]->text(), QStringLiteral("0.25"));
    EXPECT_EQ(page().ctNEdit1[3]->text(), QStringLiteral("0.50"));
}

TEST_F(ReportsPageTest, ClicksShowTheFrameAndTheReport)
{
    // Entry 22 shows the date frame, and heading 14 hides it and shows no pages. Entry 4 shows the
    // frame again, with a landscape report in the viewer.
    click_entry(22);
    EXPECT_FALSE(page().SSFrame1_40->isHidden());
    click_entry(14);
    EXPECT_TRUE(page().SSFrame1_40->isHidden());
    EXPECT_FALSE(page().arv->pages());
    click_entry(4);
    EXPECT_FALSE(page().SSFrame1_40->isHidden());
    ASSERT_TRUE(page().arv->pages());
    EXPECT_EQ(page().arv->pages()->page.orientation, report::Orientation::Landscape);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Sales between 2 dates - Full Report"));
    // The second of the two "Accounting" headings, told apart by index.
    click_entry(1);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("accounting"));
}

TEST_F(ReportsPageTest, PeriodThePageRefreshProposesIsReadable)
{
    window.set_current_page(mainwindow::reports_page);
    // Refresh rewrites the end date in the short US form 2/28/26. Entry 4 must still read that
    // text as a period and build pages.
    window.tab_refresh();
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Reports Page"));
    EXPECT_EQ(page().ctDEdit1_4->text(), QStringLiteral("2/28/26"));
    click_entry(4);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Sales between 2 dates - Full Report"));
    EXPECT_TRUE(page().arv->pages());
}

TEST_F(ReportsPageTest, ShowHideGivesTheViewerTheRoom)
{
    window.resize(1366, 768);
    window.show();
    window.set_current_page(mainwindow::reports_page);
    // Processing events lets the layout settle before any width is measured.
    QApplication::processEvents();
    const int narrow = page().arv->width();
    button(1);
    QApplication::processEvents();
    EXPECT_TRUE(page().ctTree->isHidden());
    EXPECT_GT(page().arv->width(), narrow);
    button(1);
    QApplication::processEvents();
    EXPECT_FALSE(page().ctTree->isHidden());
}

TEST_F(ReportsPageTest, EveryEntryOfTheListShowsWholeAt1366By768)
{
    window.resize(1366, 768);
    window.show();
    window.set_current_page(mainwindow::reports_page);
    QApplication::processEvents();
    QTreeWidget& tree = *page().ctTree;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        const QRect shown = tree.visualItemRect(*it);
        // Each entry's indented left edge plus the width of its text must fit the viewport, so no
        // caption is cut at this screen size.
        const int text = tree.fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_LE(shown.left() + text, tree.viewport()->width()) << (*it)->text(0).toStdString();
    }
}

TEST_F(ReportsPageTest, SaveAsksForTheFileThenWritesIt)
{
    click_entry(4);
    // The scripted chooser answers the next dialog with this path. With no answer queued, it acts
    // as a cancel.
    files.answers.push_back(book.folder() + QStringLiteral("/q1.txt"));
    button(2);
    ASSERT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(files.shown[0].request.title, QStringLiteral("Report Save"));
    EXPECT_EQ(files.shown[0].request.file_name, QStringLiteral("GYExport"));
    EXPECT_TRUE(files.shown[0].request.filter.contains(QStringLiteral("Excel Files (*.xlsx)")));
    // Written in the background: there once the viewer has seen the Save end.
    ASSERT_TRUE(QTest::qWaitFor([this] { return page().arv->job() == ViewerWaits::Job::None; }, 20000));
    EXPECT_TRUE(QFile::exists(book.folder() + QStringLiteral("/q1.txt")));
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Report saved to ") + book.folder() + QStringLiteral("/q1.txt"));
    // The chosen path is kept in the context for the next dialog.
    EXPECT_EQ(ctx().last_dialog_file, book.folder() + QStringLiteral("/q1.txt"));
}

TEST_F(ReportsPageTest, SaveOnAHeadingWritesNothingNowOrAfterTheNextClick)
{
    // A save on a heading must leave no export pending, so the later click on entry 4 writes no
    // q2.txt either.
    click_entry(14);
    files.answers.push_back(book.folder() + QStringLiteral("/q2.txt"));
    button(2);
    click_entry(4);
    EXPECT_FALSE(QFile::exists(book.folder() + QStringLiteral("/q2.txt")));
}

// Text that is no margin, a margin below 0, and margins that leave less
// than half the sheet across (6.00 + 6.00 or 3.00 + 3.00 inches on
// landscape Letter) are refused alike.
TEST_F(ReportsPageTest, RefusedMarginKeepsTheShownReportAndThePointer)
{
    const struct {
        const char *left, *right;
    } refused[] = {{"abc", "0.50"}, {"6.00", "6.00"}, {"3.00", "3.00"}, {"-0.50", "0.50"}};
    // Each pass first shows entry 16 with a 0.75 left margin, 1080 twips, and then tries entry 17
    // with the refused pair. The viewer must keep the very same pages object, and the busy pointer
    // must be gone. For example, 6.00 + 6.00 is 12 inches on a sheet 11 across, and 3.00 + 3.00
    // leaves 5.00, under 5.5.
    for (const auto& margins : refused) {
        SCOPED_TRACE(std::string(margins.left) + " + " + margins.right);
        page().ctNEdit1[0]->setText(QStringLiteral("0.75"));
        page().ctNEdit1[1]->setText(QStringLiteral("0.50"));
        click_entry(16);
        const auto shown = page().arv->pages();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->page.left_margin, 1080);
        ctx().status_bar.show_status(QString());
        page().ctNEdit1[0]->setText(QString::fromLatin1(margins.left));
        page().ctNEdit1[1]->setText(QString::fromLatin1(margins.right));
        click_entry(17);
        EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Invalid page margin"));
        EXPECT_EQ(page().arv->pages(), shown);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST_F(ReportsPageTest, FailedRunShowsReportErrorAndRestoresThePointer)
{
    // Replacing the registry leaves no layout for the click on entry 16.
    layouts = LayoutRegistry();
    click_entry(16);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Report Error"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ReportsPageTest, CancelledSaveWritesNothingLater)
{
    click_entry(4);
    button(2);  // no answer queued: cancelled
    // A cancelled save leaves no export armed and no file remembered.
    EXPECT_FALSE(wiring->runner().export_requested);
    EXPECT_TRUE(ctx().last_dialog_file.isEmpty());
}

TEST_F(ReportsPageTest, MakeFilterShowsTheReportsRowsUntilTheNextQuery)
{
    window.set_current_page(mainwindow::reports_page);
    const QStringList before = seller_list_items();
    // Make Filter after entry 16 switches to the list page and loads the report's rows into the
    // seller list. The next ordinary query puts the earlier list back.
    click_entry(16);
    button(3);
    EXPECT_EQ(window.current_page(), mainwindow::list_page);
    EXPECT_EQ(seller_list_items(), (QStringList{"T1", "T2", "T3", "T4"}));
    ctx().views->do_query();
    EXPECT_EQ(seller_list_items(), before);

    // Entry 20 publishes no records query, so Make Filter neither switches pages nor changes the
    // list.
    click_entry(20);
    window.set_current_page(mainwindow::reports_page);
    button(3);
    EXPECT_EQ(window.current_page(), mainwindow::reports_page);
    EXPECT_EQ(seller_list_items(), before);
}

}
}

#include "platform/ui/file_chooser_dialog.h"
#include "reports/reports_toolbar.h"

namespace gavelry::reports {
namespace {

// with_filter_suffix adds the chosen filter's first pattern only when the name has no suffix. So
// q1 becomes q1.html under the HTML filter, while q1.htm stays .htm under the Excel filter.
// export_type_of reads the type from the extension whatever its case, and an unknown extension
// such as .doc gives none.
TEST(ReportSaveNames, TypeFollowsTheNameOrTheChosenFilter)
{
    EXPECT_EQ(ui::with_filter_suffix(QStringLiteral("/t/q1"), QStringLiteral("Excel Files (*.xlsx)")), QStringLiteral("/t/q1.xlsx"));
    EXPECT_EQ(ui::with_filter_suffix(QStringLiteral("/t/q1"), QStringLiteral("HTML Files (*.html *.htm)")), QStringLiteral("/t/q1.html"));
    EXPECT_EQ(ui::with_filter_suffix(QStringLiteral("/t/q1.htm"), QStringLiteral("Excel Files (*.xlsx)")), QStringLiteral("/t/q1.htm"));
    EXPECT_EQ(export_type_of(QStringLiteral("/t/q1.HTM")), std::optional(ExportType::Html));
    EXPECT_EQ(export_type_of(QStringLiteral("/t/q1.xlsx")), std::optional(ExportType::Excel));
    EXPECT_EQ(export_type_of(QStringLiteral("/t/q1.txt")), std::optional(ExportType::Text));
    EXPECT_EQ(export_type_of(QStringLiteral("/t/q1.pdf")), std::optional(ExportType::Pdf));
    EXPECT_EQ(export_type_of(QStringLiteral("/t/q1.doc")), std::nullopt);
}

}
}
