/*
 * Checks the window's navigation. It covers the list bar built for each auction layout, the status
 * text each page shows, the contact page's print buttons, and the lock that the Setup key puts on
 * the other tabs and menus. It also checks that some menu items exist only once and tests two
 * commands reached from the list bar. The shown() helper makes the window active so that simulated
 * key clicks reach it.
 */
#include "main_window_fixture.h"

#include "mainwindow/pages.h"
#include "navigation/list_bar.h"
#include "navigation/navigation_wiring.h"
#include "navigation/page_refresh.h"
#include "views/auction_views.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolBar>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

// Groups are numbered from 1 to group_count, so the loop includes group_count itself.
int item_total(const navigation::ListBar& bar)
{
    int total = 0;
    for (int g = 1; g <= bar.group_count(); ++g)
        total += bar.item_count(g);
    return total;
}

class WindowNavigationTest : public MainWindowTest {
protected:
    // Key clicks go to the active window, so the helper waits until this window has become active.
    mainwindow::frmmainfrm& shown()
    {
        auto& w = loaded();
        w.show();
        QApplication::setActiveWindow(&w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }
};

TEST_F(WindowNavigationTest, LoadBuildsTheSellerListBarAndTheLayoutSwitchRebuildsIt)
{
    auto& w = loaded();
    EXPECT_EQ(w.ctListBar1().objectName(), "ctListBar1");
    EXPECT_EQ(w.ctListBar1().group_count(), 4);
    // The seller layout has 4 groups and 28 items; Bidder drops to 3 groups and 13 items, and
    // switching back restores 28.
    EXPECT_EQ(item_total(w.ctListBar1()), 28);

    w.auction_views().Auction_type_lst_Click("Bidder");
    EXPECT_EQ(w.ctListBar1().group_count(), 3);
    EXPECT_EQ(item_total(w.ctListBar1()), 13);
    w.auction_views().Auction_type_lst_Click("Seller");
    EXPECT_EQ(item_total(w.ctListBar1()), 28);
}

TEST_F(WindowNavigationTest, EachPageShowsItsStatusText)
{
    auto& w = loaded();
    // Page 0 comes last because the window opens on it, and moving to the page already shown runs
    // no refresh, so starting there would check nothing.
    const std::vector<std::pair<int, QString>> pages{{1, navigation::PageRefresh::details_status},
                                                     {2, navigation::PageRefresh::client_status},
                                                     {3, navigation::PageRefresh::image_status},
                                                     {5, navigation::PageRefresh::lister_status},
                                                     {7, navigation::PageRefresh::reports_status},
                                                     {0, navigation::PageRefresh::list_status}};
    for (const auto& [page, status] : pages) {
        w.set_current_page(page);
        EXPECT_EQ(book.status_bar.status(), status) << page;
    }
}

TEST_F(WindowNavigationTest, ContactPageOffersTheSellersPrintsInTheSellerLayout)
{
    auto& w = loaded();
    w.set_current_page(mainwindow::contact_details_page);
    const auto buttons = w.findChild<QToolBar*>("ctToolBar2")->actions();
    ASSERT_EQ(buttons.size(), 6);
    EXPECT_TRUE(buttons[2]->isEnabled());  // Print Mailing Label
    EXPECT_FALSE(buttons[3]->isEnabled()); // Print Envelope
    EXPECT_TRUE(buttons[4]->isEnabled());  // Print Invoice
}

TEST_F(WindowNavigationTest, SetupKeyLocksTheWindowAndTheReleaseReturnsToTheList)
{
    auto& w = shown();
    // F11 opens Setup and disables the list bar, the File menu and the other tabs; while that lock
    // holds, F3 leaves the page where it is.
    QTest::keyClick(&w, Qt::Key_F11);
    ASSERT_EQ(w.current_page(), mainwindow::setup_page);
    EXPECT_FALSE(w.ctListBar1().isEnabled());
    EXPECT_FALSE(w.menu("File_menu")->isEnabled());
    EXPECT_FALSE(w.SSTab1().isTabEnabled(0));
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.current_page(), mainwindow::setup_page);

    // enable_tabs lifts the lock and returns to page 0, after which F3 reaches page 1.
    w.navigation().enable_tabs();
    EXPECT_EQ(w.current_page(), 0);
    EXPECT_TRUE(w.ctListBar1().isEnabled());
    QTest::keyClick(&w, Qt::Key_F3);
    EXPECT_EQ(w.current_page(), 1);
}

TEST_F(WindowNavigationTest, TabViewsAndContentsAreTheWindowsOwnItems)
{
    auto& w = loaded();
    EXPECT_EQ(w.findChildren<QMenu*>("tab_views_mnu").size(), 1);
    EXPECT_EQ(w.menu("tab_views_mnu")->actions().size(), 9);
    EXPECT_EQ(w.findChildren<QAction*>("getstart_menu").size(), 1);
}

TEST_F(WindowNavigationTest, ViewGavelryForumWithoutTheMakersSiteSaysWhichSettingToFill)
{
    auto& w = loaded();
    // The same command is reached through the menu and through item 7 of list bar group 3; each
    // road must give one prompt naming the setting to fill.
    for (const char* road : {"menu", "list bar"}) {
        SCOPED_TRACE(road);
        // Prompts are cleared each round so that the count covers this road only.
        book.prompter.shown.clear();
        w.set_current_page(0);
        if (QLatin1String(road) == QLatin1String("menu"))
            w.findChild<QAction*>("otwa_mnu")->trigger();
        else
            w.navigation().listbar().ctListBar1_ItemClick(3, 7);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_TRUE(book.prompter.shown[0].text.contains("\"maker_site\" in section [Browser]"))
            << book.prompter.shown[0].text.toStdString();
    }
}

TEST_F(WindowNavigationTest, QuitRunsTheProgramsExit)
{
    auto& w = shown();
    int ended = 0;
    w.set_program_end([&] { ++ended; });
    // Item 1 of group 2 must call the stored program end once and hide the window.
    w.navigation().listbar().ctListBar1_ItemClick(2, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(w.isVisible());
}

}
