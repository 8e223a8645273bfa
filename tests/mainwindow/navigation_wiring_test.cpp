/*
 * Tests that drive the composed main window the way a user does (tab clicks, function keys, list
 * bar items, menus and status bar clicks) and check what each one leaves on the window, in the
 * book and on the eBay server the fixture runs. NavigationWiring builds on test::SellerWindow: its
 * constructor stores the owner's name and one completed sale, shows "All Auctions", waits for the
 * window to be active and then clears the boxes shown so far, so each test counts only its own.
 * Its helpers wrap the tab bar, the list bar, named controls and the names of the calls the server
 * received. The last test builds its own book and window for each stored list bar colour, outside
 * the fixture.
 */
#include "seller_window.h"

#include "core/settings_store.h"
#include "mainwindow/pages.h"
#include "mainwindow/status_panels.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "navigation/page_refresh.h"

#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <atomic>
#include <cstdlib>
#include <optional>

using namespace gavelry;
using navigation::PageRefresh;

namespace {

// Shared by the fixture and the at-load test, which starts its own books for the same account.
const QString account = QStringLiteral("harrowgate_prints");
const std::string token = "AgAAAA**harrowgate&prints==";

// The window main composes, for a seller whose eBay is the fake server:
// its tabs, list bar, menus and status bar as the user reaches them.
class NavigationWiring : public test::SellerWindow {
protected:
    NavigationWiring() : SellerWindow(account, token)
    {
        // The account's owner, as Setup asks for before it is left.
        book.db().execute(QStringLiteral("UPDATE setup SET name = 'Harrowgate Prints Ltd'"));
        // Re-reads the setup record after the UPDATE, so the context holds the new name and not
        // the row it loaded before.
        ctx().rs_setup.requery();
        // A sale with its buyer's address, so the mail page has a letter to show.
        book.db().execute(QStringLiteral("INSERT INTO seller (item, Title, username, site, Completed, Reserve_met, quantity_sold, "
                                         "Price, email, Id, \"End\") VALUES ('150000000201', 'Japanese woodblock print, "
                                         "Hiroshige, Fifty-three Stations of the Tokaido, Kanbara, framed', ?, 'eBay', 1, 1, 1, "
                                         "1850000, 'm.okada@example.jp', 'okada_prints', '2026-12-01 18:00:00')"),
                          {account});
        show_status(QStringLiteral("All Auctions"));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
        // Boxes raised while the window was built are dropped, so every shown().size() check below
        // counts only what the test itself caused.
        shown().clear();
    }

    QTabWidget& tabs() { return window().SSTab1(); }
    // A click on the page's tab.
    void click_tab(int page)
    {
        // Clicks the tab's own rectangle instead of calling setCurrentIndex, so the tab bar's
        // signals run just as they do for a mouse click.
        QTabBar& bar = *tabs().tabBar();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(page).center());
        // Lets queued handlers of the page change run before the caller reads the status or the
        // controls.
        QApplication::processEvents();
    }
    navigation::ListBar& bar() { return window().ctListBar1(); }
    QWidget& control(const char* name) { return w<QWidget>(name); }
    // The call names in the order the server received them, for comparing a whole sequence at
    // once.
    QStringList calls_sent()
    {
        QStringList names;
        for (const auto& r : ebay.requests())
            names << QString::fromStdString(r.call_name);
        return names;
    }
};

TEST_F(NavigationWiring, EachPageChosenShowsItsStatusAndTheSamePageRunsNothing)
{
    // Page 0 comes last, so the click on tab 0 after the loop is a click on the page already
    // shown.
    const std::vector<std::pair<int, QString>> pages{
        {1, PageRefresh::details_status}, {2, PageRefresh::client_status}, {3, PageRefresh::image_status},
        {5, PageRefresh::lister_status},  {6, PageRefresh::email_status},  {7, PageRefresh::reports_status},
        {0, PageRefresh::list_status}};
    for (const auto& [page, status] : pages) {
        click_tab(page);
        ASSERT_EQ(tabs().currentIndex(), page);
        EXPECT_EQ(book.status_bar.status(), status) << page;
        EXPECT_EQ(tabs().property("help_topic").toInt(), PageRefresh::help_topic(page));
    }
    // If the repeated click below ran the page's refresh again, this text would be replaced by the
    // list status.
    book.status_bar.show_status(QStringLiteral("untouched"));
    click_tab(0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("untouched"));
}

TEST_F(NavigationWiring, PageRefreshSetsTheNamedControls)
{
    click_tab(mainwindow::browser_page);
    EXPECT_TRUE(control("ctMeter1").isVisible());
    click_tab(mainwindow::contact_details_page);
    // Shut by the refresh, not only out of sight with its page.
    EXPECT_TRUE(control("ctMeter1").isHidden());
    const auto actions = w<QToolBar>("ctToolBar2").actions();
    EXPECT_TRUE(actions[2]->isEnabled());
    EXPECT_FALSE(actions[3]->isEnabled());

    click_tab(mainwindow::email_page);
    EXPECT_FALSE(control("db_seller_action_control").isEnabled());
    EXPECT_FALSE(control("Apply_flt_chk").isEnabled());

    // With the clock at 5/24/07 the reports page fills its two date boxes as the span one month
    // back to today, in M/d/yy form: 4/24/07 and 5/24/07.
    book.clock.set(QDateTime(QDate(2007, 5, 24), QTime(9, 0)));
    click_tab(mainwindow::reports_page);
    EXPECT_TRUE(control("db_bidder_action_control").isEnabled());
    EXPECT_EQ(w<QLineEdit>("ctDEdit1_3").text(), QStringLiteral("4/24/07"));
    EXPECT_EQ(w<QLineEdit>("ctDEdit1_4").text(), QStringLiteral("5/24/07"));
}

TEST_F(NavigationWiring, SetupPageLocksTheWindowUntilCancelled)
{
    // Setup then shows this stored value in setup_chk_1, which is checked just below once F11 has
    // opened the page.
    book.db().execute(QStringLiteral("UPDATE setup SET mailconnecttype = 2"));
    press_key(Qt::Key_F11);
    ASSERT_EQ(tabs().currentIndex(), mainwindow::setup_page);
    EXPECT_TRUE(w<QCheckBox>("setup_chk_1").isChecked());
    EXPECT_EQ(book.status_bar.status(), PageRefresh::setup_status);
    // While Setup is open, the setup tab is the only one enabled.
    for (int page = 0; page < tabs().count(); ++page)
        EXPECT_EQ(tabs().isTabEnabled(page), page == mainwindow::setup_page) << page;
    for (const char* name : {"Auction_type_lst", "Userid_lst", "site_lst", "Auction_status_lst", "ctListBar1", "Apply_flt_chk",
                             "setup_txt_0"})
        EXPECT_FALSE(control(name).isEnabled()) << name;
    for (const char* name : {"tab_views_mnu", "File_menu", "db_menu", "help_menu"})
        EXPECT_FALSE(w<QMenu>(name).isEnabled()) << name;

    // The function keys and the list bar do nothing meanwhile.
    press_key(Qt::Key_F3);
    EXPECT_EQ(tabs().currentIndex(), mainwindow::setup_page);
    composed.click_list_bar(2, 2);
    EXPECT_EQ(tabs().currentIndex(), mainwindow::setup_page);

    // Leaving through setup_btn_2 returns to the list page, re-enables every tab, list and menu,
    // and leaves Setup's own boxes disabled.
    click("setup_btn_2");
    EXPECT_EQ(tabs().currentIndex(), mainwindow::list_page);
    EXPECT_EQ(book.status_bar.status(), PageRefresh::list_status);
    for (int page = 0; page < tabs().count(); ++page)
        EXPECT_TRUE(tabs().isTabEnabled(page)) << page;
    for (const char* name : {"Auction_type_lst", "ctListBar1"})
        EXPECT_TRUE(control(name).isEnabled()) << name;
    for (const char* name : {"tab_views_mnu", "help_menu", "File_menu"})
        EXPECT_TRUE(w<QMenu>(name).isEnabled()) << name;
    EXPECT_FALSE(control("setup_txt_0").isEnabled());
    EXPECT_FALSE(control("setup_txt_1").isEnabled());
}

TEST_F(NavigationWiring, FunctionKeysShowTheirPages)
{
    // F6 is pressed late, so its page 4 is reached from page 7 rather than from the page next to
    // it; F2 comes last and returns to page 0.
    const std::vector<std::pair<Qt::Key, int>> keys{{Qt::Key_F3, 1}, {Qt::Key_F4, 2}, {Qt::Key_F5, 3},
                                                    {Qt::Key_F7, 5}, {Qt::Key_F8, 6}, {Qt::Key_F9, 7},
                                                    {Qt::Key_F6, 4}, {Qt::Key_F2, 0}};
    for (const auto& [key, page] : keys) {
        press_key(key);
        EXPECT_EQ(tabs().currentIndex(), page) << page;
    }
    // F10 is pressed on page 0, where F2 left the window, and the window is still on page 0
    // afterwards.
    press_key(Qt::Key_F10);
    EXPECT_EQ(tabs().currentIndex(), 0);
    QMenu& tab_views = w<QMenu>("tab_views_mnu");
    EXPECT_EQ(tab_views.actions().size(), 9);
    EXPECT_EQ(tab_views.title(), QStringLiteral("Tab Views"));
}

TEST_F(NavigationWiring, HelpContentsWithoutTheGuideSaysWhereItWasLookedFor)
{
    auto& contents = w<QAction>("getstart_menu");
    EXPECT_EQ(contents.shortcut(), QKeySequence(Qt::Key_F1));
    press_key(Qt::Key_F1);
    // With no guide installed, a single box names the path where it was looked for.
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_TRUE(shown()[0].text.endsWith(QStringLiteral("/share/gavelry/guide/index.html"))) << shown()[0].text.toStdString();
}

// A desktop without a web browser: xdg-open fails after it has started, and
// the box names the guide's file so the user can open it by hand.
TEST_F(NavigationWiring, HelpContentsWithoutAWebBrowserNamesTheGuidesFile)
{
    QTemporaryDir dir;
    const QString guide = dir.filePath(QStringLiteral("share/gavelry/guide/index.html"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(guide).absolutePath()));
    QFile page(guide);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><title>Gavelry User Guide</title>");
    page.close();
    QFile opener(dir.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // This xdg-open starts, writes to stderr and exits with status 3, so the failure comes only
    // after the process has started.
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Putting the temporary folder first on PATH makes this script the one found ahead of any
    // installed xdg-open.
    qputenv("PATH", dir.path().toLocal8Bit() + ':' + path);
    window().navigation().menus().set_user_guide(guide);

    press_key(Qt::Key_F1);
    // The box comes once the process has ended, so it is waited for (up to 5 s) rather than
    // checked at once.
    QTRY_COMPARE_WITH_TIMEOUT(shown().size(), size_t(1), 5000);
    // PATH is restored once the box has come, so that later tests find the system's own programs.
    qputenv("PATH", path);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Contents"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("No web browser could be started for the user guide. Open this file in one:\n") + guide);
}

TEST_F(NavigationWiring, ClickOnQuitRunsTheExit)
{
    int ended = 0;
    // The counter replaces the program's exit, so the click is counted and the test process keeps
    // running.
    window().set_program_end([&ended] { ++ended; });
    // Quit heads every group; the View group's here.
    composed.click_list_bar(3, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(NavigationWiring, ImportWizardStopsAtTheErrorWithTheNormalPointer)
{
    // eBay refuses the listings; the pointer is noted as it is asked for
    // them, while the window's thread waits for the answer.
    // Written on the server's thread.
    std::atomic<int> pointer_during_import = -2;
    ebay.set_responder("GetSellerList", [&pointer_during_import](const fake_ebay::Call& call, fake_ebay::State&) {
        const QCursor* cursor = QApplication::overrideCursor();
        pointer_during_import = cursor ? cursor->shape() : -1;
        fake_ebay::Reply reply;
        reply.body = fake_ebay::error_reply(call, "931", "Auth token is invalid.",
                                            "Validation of the authentication token in API request failed.");
        return reply;
    });
    click_list_bar(test::seller_list_bar::import_wizard_item);

    // The wizard's first two steps pass; GetSellerList is the call refused, and no call follows
    // it.
    EXPECT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList"}));
    EXPECT_TRUE(ctx().ebay_error_flag);
    EXPECT_EQ(pointer_during_import.load(), Qt::WaitCursor);
    // The refused token sends the seller to eBay's sign-in page, under the
    // browser's own hourglass until that page has loaded.
    EXPECT_EQ(tabs().currentIndex(), mainwindow::browser_page);
    // The browser's wait pointer is cleared only when the sign-in page has loaded, which may take
    // up to 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::overrideCursor(), nullptr, 20000);
}

TEST_F(NavigationWiring, RightClickOpensThePeriodMenuAndItsItemRunsTheImport)
{
    QMenu* menu = window().navigation().period_menu(navigation::PeriodMenu::transactions);
    EXPECT_TRUE(menu->actions().front()->text().isEmpty());
    // "Get Current Transactions", right button.
    bar().open(1);
    // Opening group 1 lays out its item list, so item_rect gives a point on the seventh item.
    QApplication::processEvents();
    QTest::mouseClick(bar().item_list(1)->viewport(), Qt::RightButton, {}, bar().item_rect(1, 7).center());
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Since Last Month"));
    EXPECT_EQ(menu->actions().last()->objectName(), QStringLiteral("imp_transactions_last28day_update_mnu"));
    // Clicks the menu's third action by its geometry, as a user would.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[2]).center());
    QApplication::processEvents();
    EXPECT_FALSE(menu->isVisible());
    // The third item: the sales since a day ago, asked up to a day ahead.
    const auto sent = ebay.requests_for("GetSellerTransactions");
    ASSERT_EQ(sent.size(), 1u) << calls_sent().join(u' ').toStdString();
    // Takes the text between the element's tags in the sent XML and reads it as an ISO date with
    // milliseconds.
    const auto asked = [&sent](const char* element) {
        const QRegularExpression pattern(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(element)));
        return QDateTime::fromString(pattern.match(QString::fromStdString(sent[0].body)).captured(1), Qt::ISODateWithMs);
    };
    const QDateTime from = asked("ModTimeFrom");
    const QDateTime to = asked("ModTimeTo");
    ASSERT_TRUE(from.isValid() && to.isValid()) << sent[0].body;
    // From a day ago to a day ahead spans 2 × 24 × 3600 = 172800 s; up to 600 s either way is
    // allowed.
    EXPECT_LE(std::abs(from.secsTo(to) - 2 * 24 * 3600), 600) << sent[0].body;
}

TEST_F(NavigationWiring, TipFollowsTheItemUnderThePointer)
{
    bar().open(2);
    QApplication::processEvents();
    QListWidget* list = bar().item_list(2);
    const QPoint at = bar().item_rect(2, 4).center();
    // A tooltip event at the centre of item 4, sent to the list's viewport; the bar's own toolTip
    // is expected to take that item's text.
    QHelpEvent tip(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &tip);
    EXPECT_EQ(bar().toolTip(), QStringLiteral("Delete Currently Displayed Auction"));
}

// Another program holds the book: Add Auction's failure is a box, not an
// exception through the event loop, and the window goes on.
TEST_F(NavigationWiring, AFailingCommandIsShownNotThrown)
{
    const int before = book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller")).toInt();
    // Each write then waits at most 100 ms for the lock before it fails, instead of blocking the
    // test.
    book.db().execute(QStringLiteral("PRAGMA busy_timeout = 100"));
    lock();
    click_list_bar(test::seller_list_bar::add_auction_item);
    // Released only after the click, so the insert ran while the other holder kept the book.
    unlock();
    ASSERT_EQ(shown().size(), 1u) << shown_texts();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Add Auction"));
    EXPECT_EQ(shown()[0].text.toStdString(), "The new auction could not be added.\nThe database was left as it was.\n"
              "The book is in use by another program.");
    // The count is the same as before, so the failed add left no partial row.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller")).toInt(), before);
    // F3 still changes page, so the window went on after the failure.
    press_key(Qt::Key_F3);
    EXPECT_EQ(tabs().currentIndex(), mainwindow::auction_details_page);
}

TEST_F(NavigationWiring, StatusBarClickCopiesTheFirstPanel)
{
    book.status_bar.show_status(QStringLiteral("Records Returned: 12"));
    mainwindow::WindowStatusBar& status = window().Status_bar();
    // Panels are counted from 1 here: panel(1) is the one showing the status text.
    QTest::mouseClick(status.panel(1), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Records Returned: 12"));
}

// The bar's colour is read from the settings as the window loads.
TEST(NavigationWiringAtLoad, TheListBarTakesItsStoredColour)
{
    // Each call starts a new book and window, so every colour is read fresh at load and none
    // carries over from the call before.
    const auto loaded_bar = [](const std::optional<QString>& stored) {
        test::TempBook book;
        test::start_book(book, account);
        if (stored)
            book.settings.set(core::setting::listbar, *stored);
        test::ComposedWindow composed{book.context()};
        composed.open();
        return std::pair{composed.window.ctListBar1().background(), composed.window.ctListBar1().group_count()};
    };
    const auto [designed, groups] = loaded_bar(std::nullopt);
    EXPECT_EQ(groups, 4);
    // A stored value that is not a colour leaves the colour the window was designed with.
    EXPECT_EQ(loaded_bar(QStringLiteral("not a colour")).first, designed);
    // Red in the low byte, as the old program kept colours.
    EXPECT_EQ(loaded_bar(QStringLiteral("255")).first, QColor(255, 0, 0));
}

}
