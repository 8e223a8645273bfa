#include "report_steps.h"
#include "three_accounts_window.h"

#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "platform/report/display_list.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

using namespace gavelry;

// Failures show texts as text.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

using ShownFollowsBook = test::ThreeAccountsWindow;

// Duplicate Auction with ID turns the view to the item's rows of the account
// shown: the copy and its source, never the other accounts' rows of the item,
// and the Total is theirs alone.
TEST_F(ShownFollowsBook, DuplicateWithIdShowsTheAccountsOwnRowsOfTheItemAndTheirTotal)
{
    click_cell(rowid_of(item), column("Title"));

    composed.click_list_bar(2, 6);

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Copying complete"));
    db::DataControl& rows = views().seller();
    ASSERT_EQ(rows.record_count(), 2);
    EXPECT_EQ(grid().model()->rowCount(), 2);
    for (qint64 i = 0; i < rows.record_count(); ++i) {
        EXPECT_EQ(rows.row(i).value(QStringLiteral("username")).toString(), account) << i;
        EXPECT_EQ(rows.row(i).value(QStringLiteral("item")).toString(), item) << i;
    }
    // Rows of no known site: their total shows no sign.
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: 99.60"));
    EXPECT_EQ(rows.row(rows.current_index()).value(QStringLiteral("Duplicated")).toInt(), 1);
}

// A date typed into the grid's Start cell keeps the start's time of day, as
// the date editors and every other road store it.
TEST_F(ShownFollowsBook, ADateTypedIntoTheStartCellKeepsTheTimeOfDay)
{
    const qint64 rowid = rowid_of(QStringLiteral("660000000054"));
    click_cell(rowid, column("Start"));
    // The dates edit in the advanced edit mode only.
    composed.click_list_bar(2, 3);
    composed.window.set_current_page(mainwindow::list_page);
    click_cell(rowid, column("Start"));
    // A double click on the cell opens its editor, as in any table.
    const QModelIndex cell = grid().currentIndex().siblingAtColumn(column("Start"));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().visualRect(cell).center());
    auto* editor = grid().viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("3/31/26"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the event loop turns.
    QApplication::processEvents();

    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT start FROM seller WHERE rowid = ?"), {rowid}).toString(),
              QStringLiteral("2026-03-31 10:15:00"));
    // The next auction the user moves to leaves this one as stored.
    click_cell(rowid_of(QStringLiteral("660000000053")), column("Title"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT start FROM seller WHERE rowid = ?"), {rowid}).toString(),
              QStringLiteral("2026-03-31 10:15:00"));
}

// The line of the page shown that holds `text`.
QString shown_line(reports::ReportViewer& viewer, const QString& text)
{
    if (!viewer.shown_page())
        return {};
    for (const QString& line : test::printed_lines(*viewer.shown_page()))
        if (line.contains(text))
            return line;
    return {};
}

// A report on screen follows a purge, as the grids do: its count and totals
// are the rows that remain.
TEST_F(ShownFollowsBook, AReportShownFollowsAPurge)
{
    composed.window.set_current_page(mainwindow::reports_page);
    auto& page = *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page));
    for (auto [box, text] : {std::pair(page.ctDEdit1_3, QStringLiteral("3/1/26")), std::pair(page.ctDEdit1_4, QStringLiteral("3/31/26"))}) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Sales between 2 Dates - Summary Report.
    ASSERT_TRUE(test::click_report_entry(page, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown_line(*page.arv, QStringLiteral("Items Sold")).isEmpty(); }, 20000));
    ASSERT_TRUE(shown_line(*page.arv, QStringLiteral("Items Sold")).startsWith(QStringLiteral("4|")))
        << shown_line(*page.arv, QStringLiteral("Items Sold")).toStdString();

    // Database, Purge Database, Delete All Completed Auctions (This User Only): two sales go.
    choose_menu_item("d", {QStringLiteral("Purge_db_mnu"), QStringLiteral("purge_complete_3_mnu")});

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("2 Records Deleted"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown_line(*page.arv, QStringLiteral("Items Sold")).startsWith(QStringLiteral("2|")); }, 20000))
        << shown_line(*page.arv, QStringLiteral("Items Sold")).toStdString();
}


// A report on screen follows a write the charges dialog makes, as the grids
// do: the line of the row shows the shipping typed and the profit it makes.
// While the Reports page is hidden the write lays no page out; the page is
// laid out again once Reports shows.
TEST_F(ShownFollowsBook, AReportShownFollowsTheChargesDialogsWrite)
{
    composed.window.set_current_page(mainwindow::reports_page);
    auto& page = *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page));
    for (auto [box, text] : {std::pair(page.ctDEdit1_3, QStringLiteral("3/1/26")), std::pair(page.ctDEdit1_4, QStringLiteral("3/31/26"))}) {
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    const QString sale = QStringLiteral("660000000052");
    // Sales between 2 Dates - Full Report.
    ASSERT_TRUE(test::click_report_entry(page, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown_line(*page.arv, sale).isEmpty(); }, 20000));
    const QString before = shown_line(*page.arv, sale);
    ASSERT_FALSE(before.contains(QStringLiteral("$55.55"))) << before.toStdString();

    const report::DisplayPage* laid_out = page.arv->shown_page().get();

    // On the sale's row, the shipping box of Auction Details opens the charges dialog: 55.55, OK.
    composed.window.set_current_page(mainwindow::list_page);
    click_cell(rowid_of(sale), column("Title"));
    composed.window.set_current_page(mainwindow::auction_details_page);
    composed.no_dialogs.stop();
    composed.charges.shipping_price_txt_Click(0, false);
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* shipping = dialog->findChild<QLineEdit*>(QStringLiteral("charges_1"));
    ASSERT_NE(shipping, nullptr);
    shipping->setFocus();
    shipping->selectAll();
    QTest::keyClicks(shipping, QStringLiteral("55.55"));
    auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("OKButton"));
    ASSERT_NE(ok, nullptr);
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Space);
    ASSERT_FALSE(dialog->isVisible());
    ASSERT_EQ(book.db().scalar(QStringLiteral("SELECT ship_cost FROM seller WHERE rowid = ?"), {rowid_of(sale)}).toLongLong(), 555500);
    QApplication::processEvents();
    EXPECT_EQ(page.arv->shown_page().get(), laid_out) << "no page is laid out again while the Reports page is hidden";

    // Back on Reports, without turning the page.
    composed.window.set_current_page(mainwindow::reports_page);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown_line(*page.arv, sale).contains(QStringLiteral("$55.55")); }, 20000))
        << before.toStdString() << "\n" << shown_line(*page.arv, sale).toStdString();
}

}
