/*
 * Checks TabLock and WindowMenus against a recording window. On the setup page, disable_tabs
 * disables every other page and a fixed set of controls, fills the swatches once and unticks
 * setup_chk_6 without changing the page. enable_tabs then returns to the list page but leaves the
 * two setup text boxes disabled. The menu tests cover how tab-view items map to function keys and
 * pages, greyed pages, copying the status bar and opening the user guide.
 */
#include "navigation_fixture.h"

#include "navigation/window_menus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace gavelry::test {
namespace {

class TabLockTest : public ::testing::Test {
protected:
    TabLockTest()
    {
        // Logs the page at each change, so tests see whether the lock or the menus moved the
        // window and where to.
        window.on_page_change = [this] { refreshes.push_back(window.page); };
    }

    TempBook book;
    RecordingWindow window;
    std::vector<int> refreshes;
    int swatch_fills = 0;
    navigation::TabLock lock{window, [this] { ++swatch_fills; }};
    navigation::WindowMenus menus{book.context(), window};
};

TEST_F(TabLockTest, SetupPageLocksEverythingElseAndStaysShown)
{
    window.page = 8;
    window.checked[QStringLiteral("setup_chk_6")] = true;
    lock.disable_tabs();

    EXPECT_EQ(window.page, 8);
    // Locking from the setup page does not move the window, so no page change is logged.
    EXPECT_TRUE(refreshes.empty());
    EXPECT_EQ(window.disabled_pages, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    const std::set<QString> locked{"Auction_type_lst", "Userid_lst", "site_lst",    "Auction_status_lst",
                                   "ctListBar1",       "Apply_flt_chk", "field_lst", "compare_lst",
                                   "Filter_value_txt", "print_filter_btn", "tab_views_mnu", "File_menu",
                                   "db_menu",          "help_menu",  "duplicate_auction_over_menu",
                                   "duplicate_over_menu", "setup_txt_0", "setup_txt_1"};
    EXPECT_EQ(window.disabled, locked);
    EXPECT_EQ(swatch_fills, 1);
    EXPECT_FALSE(window.checked[QStringLiteral("setup_chk_6")]);
}

TEST_F(TabLockTest, ReleaseReturnsToTheListPageButKeepsTheAccountBoxesLocked)
{
    window.page = 8;
    lock.disable_tabs();
    lock.enable_tabs();

    EXPECT_EQ(window.page, 0);
    // Releasing the lock makes exactly one page change, to the list page.
    EXPECT_EQ(refreshes, std::vector<int>{0});
    EXPECT_TRUE(window.disabled_pages.empty());
    // The two setup text boxes are the only controls still disabled after the release.
    EXPECT_EQ(window.disabled, (std::set<QString>{"setup_txt_0", "setup_txt_1"}));
}

TEST_F(TabLockTest, TabViewsItemsShowTheirPagesAndF10IsUnused)
{
    // Each pair holds a function key and its page. Key 10 is skipped, so the setup item at index 8
    // uses key 11.
    const std::vector<std::pair<int, int>> keys_pages{{2, 0}, {3, 1}, {4, 2}, {5, 3}, {6, 4},
                                                      {7, 5}, {8, 6}, {9, 7}, {11, 8}};
    const auto items = navigation::WindowMenus::tab_shortcuts();
    ASSERT_EQ(items.size(), keys_pages.size());
    for (size_t n = 0; n < items.size(); ++n) {
        EXPECT_EQ(items[n].function_key, keys_pages[n].first);
        // Page 9 belongs to no item, so each click shows a visible move.
        window.page = 9;
        // Items are numbered from 1 for tab_shortcut_click, so index n is item n + 1.
        menus.tab_shortcut_click(static_cast<int>(n) + 1);
        EXPECT_EQ(window.page, keys_pages[n].second) << items[n].object_name;
    }
    EXPECT_EQ(QString::fromUtf8(items[0].caption), QStringLiteral("Mutiple List"));
    for (const auto& item : items)
        EXPECT_NE(item.function_key, 10);
}

// A greyed tab is shut to its key as to a click: every item leaves the
// page shown when its page is disabled.
TEST_F(TabLockTest, TabViewsItemsLeaveAGreyedPageShut)
{
    const auto items = navigation::WindowMenus::tab_shortcuts();
    for (size_t n = 0; n < items.size(); ++n) {
        window.page = 9;
        // Greys out only the item's target page and restores it after the click, so each round
        // tests one page.
        window.set_page_enabled(items[n].page, false);
        menus.tab_shortcut_click(static_cast<int>(n) + 1);
        EXPECT_EQ(window.page, 9) << items[n].object_name;
        window.set_page_enabled(items[n].page, true);
    }
}

TEST_F(TabLockTest, StatusBarClickCopiesTheFirstPanel)
{
    book.status_bar.show_status(QStringLiteral("Records Returned: 3"));
    book.status_bar.show_total(QStringLiteral("Total: $5.00"));
    menus.Status_bar_PanelClick();
    EXPECT_EQ(window.clipboard, QStringLiteral("Records Returned: 3"));

    // An empty first panel copies an empty string, replacing the earlier clipboard text.
    book.status_bar.show_status(QString());
    menus.Status_bar_PanelClick();
    EXPECT_EQ(window.clipboard, QString());
}

TEST_F(TabLockTest, HelpContentsOpensTheUserGuideOrSaysWhereItWasLookedFor)
{
    // The guide path is share/gavelry/guide/index.html under the parent of the given binary
    // directory.
    EXPECT_EQ(navigation::WindowMenus::user_guide_path(QStringLiteral("/usr/bin")), QStringLiteral("/usr/share/gavelry/guide/index.html"));
    EXPECT_EQ(navigation::WindowMenus::user_guide_path(QStringLiteral("/home/anna/gavelry/build/bin")),
              QStringLiteral("/home/anna/gavelry/build/share/gavelry/guide/index.html"));

    const QString guide = book.folder() + QStringLiteral("/share/gavelry/guide/index.html");
    menus.set_user_guide(guide);
    // With no file at the path, nothing is opened, and one "Contents" prompt names the place that
    // was searched.
    menus.getstart_menu_Click();
    EXPECT_TRUE(window.help_files.isEmpty());
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Contents"));
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("The user guide was not found. It was looked for here:\n") + guide);

    ASSERT_TRUE(QDir().mkpath(QFileInfo(guide).absolutePath()));
    QFile page(guide);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><title>Gavelry User Guide</title>");
    page.close();
    // Once the file exists, the same click opens it and adds no prompt.
    menus.getstart_menu_Click();
    EXPECT_EQ(window.help_files, QStringList{guide});
    EXPECT_EQ(book.prompter.shown.size(), 1u);
}

}
}
