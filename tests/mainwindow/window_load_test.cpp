/*
 * Drives the main window's load against a test book and checks what it leaves behind: caption,
 * tabs, status-bar text, the filled selection lists, and the first auction view with its grid.
 * Each test changes the book's database, settings or saved-view file before asking the fixture for
 * the loaded window, so the load reads those changes. Free-standing tests cover run_load_steps,
 * and a fixture with five accounts checks the first view's row counts and totals. Two tests check
 * that the browser page's engine and toolbar icons wait until that page is first shown, one of
 * them in a process of its own.
 */
#include "main_window_fixture.h"
#include "list_case.h"

#include "core/saved_view_file.h"
#include "browser/browser_page.h"
#include "mainwindow/pages.h"
#include "platform/browser/browser_view.h"
#include "mainwindow/view_bar.h"
#include "mainwindow/window_load.h"
#include "support/killed_child.h"
#include "views/auction_views.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QTabWidget>
#include <QDateEdit>
#include <QFile>
#include <QTableView>
#include <QTimeEdit>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

// Collects the item texts of every entry in box, in order, so a test can find an entry that is
// present without being the shown one.
QStringList entries(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

TEST_F(MainWindowTest, FreshBookOpensOnTheDefaultFirstQuery)
{
    auto& w = loaded();
    EXPECT_EQ(w.windowTitle(), "SELLER AUCTIONS current Database Name - " + book.folder() + "/lv.mdb");
    const QStringList captions{"Multi List View (F2)", "Auction Details (F3)", "Contact Details (F4)", "Image (F5)",
                               "Browser (F6)",         "Lister (F7)",          "Email (F8)",           "Reports (F9)",
                               "Setup (F11)",          "Adv. Edit"};
    // There are ten tabs, and only the last one (Adv. Edit, index 9) is hidden, so visibility
    // holds for pages 0 to 8 only.
    ASSERT_EQ(w.SSTab1().count(), 10);
    for (int page = 0; page < 10; ++page) {
        EXPECT_EQ(w.SSTab1().tabText(page), captions[page]);
        EXPECT_EQ(w.SSTab1().isTabVisible(page), page != 9) << page;
    }
    // A fresh book has no ini file to import, so the load reports that it fell back to default
    // values.
    EXPECT_EQ(book.status_bar.status(), "Couldn't import ini file. Default values loaded.");
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_status_lst")), "All Auctions");
    // The starting book's one account is the last setup row.
    EXPECT_EQ(mainwindow::shown_list_text(list("Userid_lst")), "No Userid Set");
    EXPECT_EQ(ctx().selection.userid, "No Userid Set");
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_type_lst")), "Seller");
    EXPECT_EQ(mainwindow::shown_list_text(list("site_lst")), "eBay");
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_TRUE(launched.isEmpty());
    EXPECT_EQ(w.help_file(), book.folder() + "/GAVELRY V3.chm");
}

TEST_F(MainWindowTest, EveryFixedListIsFilledWithItsEntriesAndShownText)
{
    loaded();
    // Each row is checked against the named list by expect_list; the counts are the lists' fixed
    // entries, e.g. field_lst has 23, so its last entry sits at index 22.
    const test::ListCase cases[] = {
        {"Auction_status_lst", 6, "All Auctions", 3, "Unsubmitted Auctions", nullptr},
        {"field_lst", 23, "Title", 22, "Picture Name", nullptr},
        {"compare_lst", 4, "", 1, "like", nullptr},
        {"Auction_type_lst", 2, "Seller", 1, "Bidder", nullptr},
        {"site_lst", 1, "eBay", 0, "eBay", nullptr},
        // Bound to the current row's Length: no row, no text.
        {"duration_lst_0", 10, nullptr, 9, "GTC", nullptr},
        {"duration_lst_1", 10, "7", 9, "GTC", nullptr},
        {"Combo1_1", 5, "Always", 4, "7 days", nullptr},
    };
    for (const test::ListCase& c : cases)
        test::expect_list(list(QString::fromLatin1(c.name)), c);
}

TEST_F(MainWindowTest, StoredBackupIntervalIsSelectedAndABadOneSelectsNone)
{
    // A stored 3 selects the entry "5 days", so the stored number picks an entry and is not itself
    // the shown day count.
    book.settings.set("Database", "Backupevery", "3");
    loaded();
    EXPECT_EQ(list("Combo1_1").currentText(), "5 days");

    // The first window is dropped so that the second loaded() works on a window built after the
    // setting changed.
    window_.reset();
    // A stored 9 matches no entry, and the list is left with no selection (index -1) rather than a
    // default.
    book.settings.set("Database", "Backupevery", "9");
    loaded();
    EXPECT_EQ(list("Combo1_1").currentIndex(), -1);
}

TEST_F(MainWindowTest, SavedBuyerViewIsRebuiltFromItsLists)
{
    ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
    ctx().rs_setup.requery();
    // One watched, unfinished bidder row for the account set just above, so the rebuilt view has
    // exactly one row to show.
    ctx().db_main.execute("INSERT INTO Bidder (item, username, site, watching, Completed, \"End\") "
                          "VALUES ('w1', 'alice', 'eBay', 1, 0, '2026-12-20 10:00:00')");
    // The saved values are written in the order layout, account, status, query and site. The query
    // ends in a broken clause, yet the bidder view still shows its one row, so the view is built
    // from the lists and not from that text.
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Bidder", "alice", "Watching", "Select * From bidder where x", "eBay"}));
    auto& w = loaded();
    EXPECT_EQ(book.status_bar.status(), "Values from last saved query loaded.");
    EXPECT_EQ(ctx().selection.auction_type, "Bidder");
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_type_lst")), "Bidder");
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_status_lst")), "Watching");
    EXPECT_TRUE(entries(list("Auction_status_lst")).contains("Watching"));
    EXPECT_EQ(w.auction_views().Bidder().record_count(), 1);
    // The grid that is shown follows the restored layout: the buyer grid, not the seller grid.
    EXPECT_FALSE(w.findChild<QTableView*>("buyer_grid")->isHidden());
    EXPECT_TRUE(w.findChild<QTableView*>("seller_grid")->isHidden());
    EXPECT_EQ(w.windowTitle(), "BIDDER AUCTIONS current Database Name - " + book.folder() + "/lv.mdb");
}

TEST_F(MainWindowTest, SavedAccountThatIsGoneFallsBackToTheLastAccount)
{
    // The saved account "gone" has no setup row, so both the selection and Userid_lst fall back to
    // the last setup row's account.
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Seller", "gone", "All Auctions", "Select * From seller ", "eBay"}));
    loaded();
    EXPECT_EQ(ctx().selection.userid, "No Userid Set");
    EXPECT_EQ(mainwindow::shown_list_text(list("Userid_lst")), "No Userid Set");
}

TEST_F(MainWindowTest, OlderBookHandsOverToTheConverterAndTheLoadStops)
{
    // SQLite refuses to drop a column that an index or trigger still names, so every such index
    // and trigger goes first.
    for (const auto& held : ctx().db_main.rows("SELECT type, name FROM sqlite_master WHERE type IN ('index', 'trigger') "
                                               "AND sql LIKE '%transactionid%'"))
        ctx().db_main.execute("DROP " + held.value("type").toString() + " \"" + held.value("name").toString() + "\"");
    ctx().db_main.execute("ALTER TABLE seller DROP COLUMN transactionid");
    // Without transactionid the book counts as older: Form_Load returns false after showing
    // exactly one prompt.
    EXPECT_FALSE(window().Form_Load());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Database Needs Conversion");
    // The caption step after the check never ran.
    EXPECT_TRUE(window().windowTitle().isEmpty() || !window().windowTitle().startsWith("SELLER"));
}

TEST_F(MainWindowTest, PageWidgetsPlugInAndTheAdvEditTabStaysHidden)
{
    auto& w = loaded();
    // Any widget can serve as a page; set_page swaps it in while the tab keeps its caption.
    auto* frame = new QWidget;
    w.set_page(mainwindow::reports_page, frame);
    EXPECT_EQ(w.page(mainwindow::reports_page), frame);
    EXPECT_EQ(w.SSTab1().tabText(mainwindow::reports_page), "Reports (F9)");
    EXPECT_FALSE(w.SSTab1().isTabVisible(mainwindow::adv_edit_page));
    EXPECT_EQ(w.current_page(), 0);
}

TEST_F(MainWindowTest, PageChangeRunsTheRefreshOnlyForAnotherPage)
{
    auto& w = loaded();
    int refreshes = 0;
    // The seam counts refreshes instead of running the real refresh.
    w.seams.tab_refresh = [&] { ++refreshes; };
    // Page 0 is already current after the load, so this is no change and must not refresh.
    w.set_current_page(0);
    EXPECT_EQ(refreshes, 0);
    w.set_current_page(mainwindow::email_page);
    EXPECT_EQ(refreshes, 1);
}

TEST(LoadSteps, AFailingStepIsReportedAndTheLoadGoesOn)
{
    test::ScriptedPrompter prompter;
    QStringList ran;
    // The middle step throws; the runner must report it and still run the last step.
    const mainwindow::LoadStep steps[] = {
        {"first", [&] { ran << "first"; }},
        {"broken", [] { throw std::runtime_error("disk on fire"); }},
        {"last", [&] { ran << "last"; }},
    };
    // Only the names of the failing steps come back; the one prompt carries the exception text
    // after "Error message is: ".
    EXPECT_EQ(mainwindow::run_load_steps(steps, prompter), QStringList{"broken"});
    EXPECT_EQ(ran, QStringList({"first", "last"}));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Startup Error");
    EXPECT_EQ(prompter.shown[0].text, "Error message is: disk on fire");
    EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Critical);
}

}

namespace {

TEST_F(MainWindowTest, ScheduleTimeStartsAtEbaysClock)
{
    // The load adds the stored offset to the book's clock: 12:00 plus 8 h 30 min gives 20:30,
    // still on the same day.
    ctx().db_main.execute("UPDATE Misc SET Ebay_hour_difference = 8, Ebay_minute_difference = 30");
    ctx().rs_misc.requery();
    loaded();
    // The book's clock stands at 2026-12-12 12:00.
    EXPECT_EQ(w<QTimeEdit>("ctDEdit1_5")->time(), QTime(20, 30));
    EXPECT_EQ(w<QDateEdit>("ctDate1")->date(), QDate(2026, 12, 12));
}

}

namespace {

TEST_F(MainWindowTest, TheListPageShowsTheFirstViewInTheSellerGrid)
{
    ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
    ctx().rs_setup.requery();
    for (const char* item : {"101", "102"})
        ctx().db_main.execute("INSERT INTO seller (item, username, site, Completed, \"End\") VALUES (?, 'alice', 'eBay', 0, '2026-12-20')",
                              {QString::fromLatin1(item)});
    // This row is completed and has no End; it is the third row that an All Auctions grid must
    // still list.
    ctx().db_main.execute("INSERT INTO seller (item, username, site, Completed) VALUES ('103', 'alice', 'eBay', 1)");
    loaded();
    auto* grid = w<QTableView>("seller_grid");
    ASSERT_NE(grid, nullptr);
    // "All Auctions", as the status list says: the ended one too.
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_FALSE(grid->isHidden());
    EXPECT_TRUE(w<QTableView>("buyer_grid")->isHidden());
}

}

namespace {

// Five accounts; the last one (the first view's) has auctions in every state.
class FirstViewTest : public MainWindowTest {
protected:
    // Builds accounts a1 to a5 and six seller rows: four for a5 in different states, plus two for
    // other accounts whose large prices would show up in a5's total if the sum crossed accounts.
    FirstViewTest()
    {
        auto& db = ctx().db_main;
        db.execute("UPDATE setup SET Userid = 'a1'");
        for (const char* userid : {"a2", "a3", "a4", "a5"})
            db.execute("INSERT INTO setup (Userid) VALUES (?)", {QString::fromLatin1(userid)});
        ctx().rs_setup.requery();
        struct Row {
            const char* item;
            const char* userid;
            int completed;
            int pending;
            qint64 price;
        };
        // Prices are read in ten-thousandths: a5's 10000 + 20000 + 100000 + 1000000 = 1130000
        // shows as "Total: 113.00", and its two rows that are neither completed nor pending make
        // 30000, "Total: 3.00".
        for (const Row& r : {Row{"1", "a5", 0, 0, 10000}, Row{"2", "a5", 0, 0, 20000}, Row{"3", "a5", 1, 0, 100000},
                             Row{"4", "a5", 0, 1, 1000000}, Row{"5", "a1", 0, 0, 50000000}, Row{"6", "a3", 1, 0, 50000000}})
            db.execute("INSERT INTO seller (item, username, site, Completed, pending, Price, \"End\") "
                       "VALUES (?, ?, 'eBay', ?, ?, ?, '2026-12-20 10:00:00')",
                       {QString::fromLatin1(r.item), QString::fromLatin1(r.userid), r.completed, r.pending, r.price});
    }

    // What the status bar says of the view shown (rows of no known site: no
    // sign), and what picking the status list's own text again says.
    void expect_bar_describes_the_list(mainwindow::frmmainfrm& w, qint64 rows, const char* total)
    {
        EXPECT_EQ(book.status_bar.total(), total);
        // records_returned recounts the view shown; then picking the status list's own text
        // rebuilds the view, and both must leave the same total and count.
        w.auction_views().records_returned();
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: %1").arg(rows));
        w.auction_views().Auction_status_lst_Click(mainwindow::shown_list_text(list("Auction_status_lst")));
        EXPECT_EQ(book.status_bar.total(), total);
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: %1").arg(rows));
    }
};

TEST_F(FirstViewTest, WithoutASavedViewEveryAuctionOfTheLastAccountIsShownAndSummed)
{
    auto& w = loaded();
    EXPECT_EQ(mainwindow::shown_list_text(list("Userid_lst")), "a5");
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_status_lst")), "All Auctions");
    EXPECT_EQ(w.findChild<QTableView*>("seller_grid")->model()->rowCount(), 4);
    expect_bar_describes_the_list(w, 4, "Total: 113.00");
}

// The seller layout's status list has no Watching, so a saved Watching falls back to All Auctions
// with all four of a5's rows.
TEST_F(FirstViewTest, ASavedStatusTheLayoutLacksBecomesAllAuctions)
{
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Seller", "a5", "Watching", "Select * From seller ", "eBay"}));
    auto& w = loaded();
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_status_lst")), "All Auctions");
    EXPECT_EQ(w.auction_views().seller().record_count(), 4);
    expect_bar_describes_the_list(w, 4, "Total: 113.00");
}

TEST_F(FirstViewTest, ASavedStatusViewIsShownAndSummedAsItsListSays)
{
    ASSERT_TRUE(core::write_gy_ini(ctx().folder_file(core::gy_ini_name()),
                                   {"Seller", "a5", "Auctions in Progress", "Select * From seller ", "eBay"}));
    auto& w = loaded();
    EXPECT_EQ(mainwindow::shown_list_text(list("Auction_status_lst")), "Auctions in Progress");
    // Auctions in Progress keeps only the two rows that are neither completed nor pending.
    EXPECT_EQ(w.auction_views().seller().record_count(), 2);
    expect_bar_describes_the_list(w, 2, "Total: 3.00");
}

}

namespace {

// Whether the web engine's library is mapped into this process.
bool web_engine_mapped()
{
    // Reads the process's own memory map; if it cannot be opened, the answer is false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

}

// In a process of its own, so that it holds in any order: once any window
// has shown its browser page, the engine stays loaded in that process.
TEST_F(MainWindowTest, TheWebEngineStartsWhenTheBrowserPageIsFirstShown)
{
    // The parent process only reruns this test alone in a child and reports the child's outcome;
    // the child sees its task name and runs the body below.
    const QString task = QStringLiteral("web engine start");
    if (test::child_task() != task) {
        const test::ChildRun child = test::rerun_alone(task);
        EXPECT_TRUE(child.passed) << child.output.toStdString();
        return;
    }
    auto& w = loaded();
    // The window is shown first, so the checks below prove that showing the window alone neither
    // loads nor starts the engine.
    w.show();
    QCoreApplication::processEvents();
    ASSERT_NE(w.browser(), nullptr);
    EXPECT_FALSE(w.browser()->browser().engine_started());
    // Not even loaded: mapping the engine is most of a cold start.
    EXPECT_FALSE(web_engine_mapped());
    // Switching to the browser page is the step that must start the engine and map its library.
    w.set_current_page(mainwindow::browser_page);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.browser()->browser().engine_started());
    EXPECT_TRUE(web_engine_mapped());
}

namespace {

TEST_F(MainWindowTest, TheBrowserToolbarGetsItsIconsWhenThePageIsFirstShown)
{
    auto& w = loaded();
    w.show();
    QCoreApplication::processEvents();
    QAction* back = w.findChild<QAction*>(QStringLiteral("ctToolBar1_1"));
    QAction* refresh = w.findChild<QAction*>(QStringLiteral("ctToolBar1_3"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(refresh, nullptr);
    // The style decodes every size of a standard icon when asked: not at start.
    EXPECT_TRUE(back->icon().isNull());
    EXPECT_TRUE(refresh->icon().isNull());
    // Showing the browser page is what fills in the back and refresh icons.
    w.set_current_page(mainwindow::browser_page);
    QCoreApplication::processEvents();
    EXPECT_FALSE(back->icon().isNull());
    EXPECT_FALSE(refresh->icon().isNull());
    EXPECT_EQ(back->toolTip(), "Browser Back Button");
    // The buttons stay icon-only, with the tool tip set and the text left empty.
    EXPECT_TRUE(back->text().isEmpty());
}

}
