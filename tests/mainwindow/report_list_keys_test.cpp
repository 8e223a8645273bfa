/*
 * Builds a book holding one completed sale for the account, opens the composed main window on the
 * reports page, fills the period boxes and gives the report tree focus. The test then presses keys
 * on the tree one at a time. After each key it checks which entry is selected, whether the viewer
 * holds pages, and what the status bar reports. Only Return and Enter may run the selected entry;
 * Home, the arrows and Space only move the selection. At the end the text of every displayed page
 * must contain the sale's item number.
 */
#include "composed_window.h"

#include "mainwindow/pages.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace gavelry;

namespace {

// Used both as the username bound into the inserted sale and as the account picked in the window,
// so the sale belongs to the account the reports run for.
const QString account = QStringLiteral("tidewater");

// The report list worked from the keyboard, as a user without a mouse does:
// the arrow keys and Space move the selection and run nothing; Enter runs
// the selected entry, as a click does.
class ReportListKeys : public ::testing::Test {
protected:
    ReportListKeys()
    {
        test::start_book(book, account);
        book.db().execute(QStringLiteral(
            "INSERT INTO seller (item, username, site, Title, Name, \"End\", Price, Ship_cost, Cost, actual_ship_cost, fee_final_value, "
            "Completed, Reserve_met) VALUES ('264810357902', ?, 'eBay', "
            "'Meissen Zwiebelmuster Kaffeeservice für 6 Personen, 1. Wahl, unbenutzt, im Originalkarton', 'Amélie Lefèvre-Dubois', "
            "'2026-02-20 18:30:00', 123456700, 125000, 112345600, 125000, 11108300, 1, 1)"),
            {account});
        composed.window.resize(1366, 768);
        composed.open();
        test::pick_account(composed.window, account);
        composed.window.show();
        // A widget in an inactive window does not take focus, so the window is activated before
        // the tree is focused below.
        QApplication::setActiveWindow(&composed.window);
        composed.window.set_current_page(mainwindow::reports_page);
        // Each box is emptied with selectAll and then typed into, as a user would type. The
        // period, February 2026, contains the sale's End date of 2026-02-20.
        for (auto [box, text] : {std::pair(page().ctDEdit1_3, QStringLiteral("02/01/2026")), std::pair(page().ctDEdit1_4, QStringLiteral("02/28/2026"))}) {
            box->selectAll();
            QTest::keyClicks(box, text);
        }
        // Focus is set after the date typing, so the keys below reach the tree and not the last
        // date box.
        tree().setFocus();
    }

    reports::ReportsPage& page() { return *qobject_cast<reports::ReportsPage*>(composed.window.page(mainwindow::reports_page)); }
    QTreeWidget& tree() { return *page().ctTree; }
    // The status bar is where a run report's title appears, which is how the steps tell which
    // entry ran.
    QString status() { return book.context().status_bar.status(); }

    // Declared before composed, so it is built first and its context is ready when composed is
    // constructed.
    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

TEST_F(ReportListKeys, EnterRunsTheSelectedEntryAndTheOtherKeysOnlySelect)
{
    // Nothing has run yet, so the viewer holds no pages.
    ASSERT_FALSE(page().arv->pages());
    // Worked through the table: Home selects entry 0 and four Downs reach 4. Space stays on 4
    // without running. Return runs entry 4, the Full Report. Down to 5 and Space run nothing.
    // Enter runs 5, the Summary Report. Up and Return run 4 again.
    const struct {
        Qt::Key key;
        int selected;        // the entry selected after the key
        const char* status;  // the report run by then, if any
    } steps[] = {
        {Qt::Key_Home, 0, nullptr},
        {Qt::Key_Down, 1, nullptr},
        {Qt::Key_Down, 2, nullptr},
        {Qt::Key_Down, 3, nullptr},
        {Qt::Key_Down, 4, nullptr},
        {Qt::Key_Space, 4, nullptr},
        {Qt::Key_Return, 4, "Sales between 2 dates - Full Report"},
        {Qt::Key_Down, 5, "Sales between 2 dates - Full Report"},
        {Qt::Key_Space, 5, "Sales between 2 dates - Full Report"},
        {Qt::Key_Enter, 5, "Sales between 2 dates - Summary Report"},
        {Qt::Key_Up, 4, "Sales between 2 dates - Summary Report"},
        {Qt::Key_Return, 4, "Sales between 2 dates - Full Report"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(int(s.key));
        // Kept so a step can tell whether a fresh report replaced the pages shown before the key.
        const auto before = page().arv->pages();
        QTest::keyClick(&tree(), s.key);
        EXPECT_EQ(page().selected_node(), s.selected);
        // Every step with no status comes before the first Return, so the viewer must still be
        // empty.
        if (!s.status) {
            EXPECT_FALSE(page().arv->pages()) << "a report ran";
            continue;
        }
        // Only a key that runs an entry may replace the pages and set the status. Any other key
        // after a run must leave the same pages object in place.
        if (s.key == Qt::Key_Return || s.key == Qt::Key_Enter) {
            EXPECT_NE(page().arv->pages(), before) << "nothing ran";
            EXPECT_EQ(status().toStdString(), s.status);
        } else {
            EXPECT_EQ(page().arv->pages(), before) << "a report ran";
        }
    }
    // What Enter ran is the report a click runs: the sale is on its page.
    ASSERT_TRUE(page().arv->pages());
    // Joins the items of every page of the whole report with '|', so the item number can be found
    // wherever it was laid out.
    QString text;
    for (const report::DisplayPage& p : page().arv->pages()->whole().pages)
        for (const report::DisplayItem& item : p.items)
            text += item.text + u'|';
    EXPECT_TRUE(text.contains(QStringLiteral("264810357902"))) << text.toStdString();
}

}
