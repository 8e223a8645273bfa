/*
 * Checks that the main window's housekeeping commands sit in their menus under their names and
 * shortcuts, and that the menu entries and the list-bar Database items run delete, copy and purge.
 * show_new_seller_row adds a seller row for the selected account and makes it current, so copy and
 * delete act on a known auction. Before each command that asks, a No answer is queued on the
 * prompter so nothing is deleted, and the tests then read the shown prompt, the status bar and row
 * counts to tell which command ran.
 */
#include "main_window_fixture.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"
#include "views/purge_commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace gavelry;
using namespace gavelry::test;

namespace {

// Looks only at the menu's direct actions, not submenus, and returns nullptr when no object name
// matches; the fees check relies on this to show that entry is not directly in the database menu.
QAction* action_in(const QMenu& menu, const QString& name)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The account's seller row of `item`, added with `title` and made current
// in the list of all its auctions.
void show_new_seller_row(mainwindow::frmmainfrm& win, core::AppContext& ctx, const QString& item, const QString& title)
{
    // The row takes the selection's userid and site so that the account's list includes it.
    ctx.db_main.execute("INSERT INTO seller (item, username, site, Title) VALUES (?, ?, ?, ?)",
                        {item, ctx.selection.userid, ctx.selection.site, title});
    // Listing all auctions requeries the seller view so the new row can be found; the scan stops
    // at the first row whose item matches.
    win.auction_views().Auction_status_lst_Click("All Auctions");
    db::DataControl& seller = win.auction_views().seller();
    qint64 row = 0;
    while (row < seller.record_count() && seller.row(row).value("item").toString() != item)
        ++row;
    // A failed ASSERT returns only from this helper, not from the calling test, which then carries
    // on without the row being current.
    ASSERT_LT(row, seller.record_count());
    win.auction_views().move_to_row(core::ViewTable::seller, row);
}

TEST_F(MainWindowTest, HousekeepingEntriesSitInTheirMenusWithTheirShortcuts)
{
    auto& win = loaded();
    QMenu* db = win.menu("db_menu");
    ASSERT_TRUE(db);
    QAction* del = action_in(*db, "del_mnu");
    ASSERT_TRUE(del);
    // One entry, whoever made it first.
    EXPECT_EQ(win.findChildren<QAction*>("del_mnu").size(), 1);
    EXPECT_EQ(db->actions().count(del), 1);
    EXPECT_EQ(del->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_FALSE(action_in(*db, "remove_fees_mnu"));
    QAction* fees = action_in(*win.menu("adv_update_mnu"), "remove_fees_mnu");
    ASSERT_TRUE(fees);
    EXPECT_EQ(fees->text(), "Remove All Fees (this auction only)");
    EXPECT_EQ(fees->shortcut(), QKeySequence("Ctrl+R"));

    QMenu* purge = win.menu("Purge_db_mnu");
    ASSERT_TRUE(purge);
    EXPECT_EQ(purge->title(), "Purge Database");
    // The purge menu is a submenu of the database menu, found there through its menuAction.
    EXPECT_TRUE(db->actions().contains(purge->menuAction()));
    QStringList names;
    for (QAction* a : purge->actions())
        names << a->objectName() + " " + a->text();
    EXPECT_EQ(names, QStringList({"purge_nobid_mnu Delete All Auctions with No Bids (This User Only)",
                                  "purge_nobid_1_mnu Delete All Auctions with No Bids (Entire Database)",
                                  "purge_complete_3_mnu Delete All Completed Auctions (This User Only)",
                                  "purge_complete_1_mnu Delete All Completed Auctions (Entire Database)",
                                  "purge_unsuccess_bid_mnu Delete All Unsuccessful Bidder Auctions (This User Only)",
                                  "purge_unsuccess_bid_1_mnu Delete All Unsuccessful Bidder Auctions (Entire Database)",
                                  "purge_complete_4_mnu Delete All Completed Auctions (This User Only)",
                                  "purge_complete_2_mnu Delete All Completed Auctions (Entire Database)"}));

    // Last on the bar a menu, not a command: its one entry copies.
    const QAction* last = win.menuBar()->actions().last();
    // The bar's last entry must open a menu; triggering a plain command there could copy on its
    // own.
    ASSERT_NE(last->menu(), nullptr) << "a menu, not a command";
    EXPECT_EQ(last->menu()->objectName(), "duplicate_over_menu");
    EXPECT_EQ(last->text(), "Duplicate");
    ASSERT_EQ(last->menu()->actions().size(), 1);
    EXPECT_EQ(last->menu()->actions()[0]->objectName(), "duplicate_auction_over_menu");
    EXPECT_EQ(last->menu()->actions()[0]->text(), "Duplicate Auction No ID (site eBay)");
}

TEST_F(MainWindowTest, HousekeepingMenuEntriesRunTheirCommands)
{
    auto& win = loaded();
    show_new_seller_row(win, ctx(), "110000000042",
                        "Royal Doulton Lambeth stoneware jug, incised decoration, Hannah Barlow, c. 1880");
    // Sums seller and Bidder rows, so a copy into either table shows in the count.
    auto rows = [this] {
        return ctx().db_main.scalar("SELECT (SELECT count(*) FROM seller) + (SELECT count(*) FROM Bidder)").toInt();
    };
    const int rows_before = rows();

    // A seller exploring the menu bar opens the menu and makes no row.
    QAction* duplicate = win.menuBar()->actions().last();
    // Triggering the bar entry itself writes nothing; only its single entry copies.
    duplicate->trigger();
    EXPECT_EQ(rows(), rows_before);
    duplicate->menu()->actions()[0]->trigger();
    EXPECT_EQ(book.status_bar.status(), "Copying complete");
    EXPECT_EQ(rows(), rows_before + 1);

    // shown is cleared so index 0 is the delete prompt, and the queued No declines it, which is
    // why the count stays at rows_before + 1 below.
    book.prompter.shown.clear();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    action_in(*win.menu("db_menu"), "del_mnu")->trigger();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Delete Auction");

    // The buyer's purge is greyed in the seller's layout and asks in the buyer's.
    QAction* bidder_purge = action_in(*win.menu("Purge_db_mnu"), "purge_complete_4_mnu");
    // Greyed while the seller layout is current; switching to Bidder must enable it.
    EXPECT_FALSE(bidder_purge->isEnabled());
    win.auction_views().Auction_type_lst_Click("Bidder");
    ASSERT_TRUE(bidder_purge->isEnabled());
    book.prompter.answers.push_back(core::PromptAnswer::No);
    bidder_purge->trigger();
    EXPECT_EQ(book.prompter.shown.back().title, "Purging Database");
    EXPECT_EQ(book.prompter.shown.back().text, views::purge_confirmation(core::ViewTable::Bidder));
    // The No answer cancels the purge, and the unchanged count confirms no row went.
    EXPECT_EQ(book.status_bar.status(), "Purging Cancelled");
    EXPECT_EQ(rows(), rows_before + 1);
}

TEST_F(MainWindowTest, PurgeEntryAsksFirst)
{
    auto& win = loaded();
    // Cleared so the purge prompt is the only one shown.
    book.prompter.shown.clear();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    action_in(*win.menu("Purge_db_mnu"), "purge_complete_3_mnu")->trigger();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Purging Database");
    EXPECT_EQ(book.status_bar.status(), "Purging Cancelled");
}

}

namespace {

TEST_F(MainWindowTest, ListBarDatabaseItemsRunTheHousekeepingCommands)
{
    auto& win = loaded();
    show_new_seller_row(win, ctx(), "42", "Vase");
    auto count = [this](const char* where) {
        return ctx().db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE %1").arg(QLatin1String(where))).toInt();
    };

    // Database group of the seller layout: 4 delete, 5 copy without ID, 6 copy with ID.
    win.navigation().listbar().ctListBar1_ItemClick(2, 6);
    EXPECT_EQ(count("item = '42' AND Duplicated = 1"), 1);
    EXPECT_EQ(book.status_bar.status(), "Copying complete");

    win.navigation().listbar().ctListBar1_ItemClick(2, 5);
    // The copy without ID leaves item empty, marks the row pending and keeps the title.
    EXPECT_EQ(count("item = '' AND pending = 1 AND Title = 'Vase'"), 1);

    book.prompter.shown.clear();
    // No declines the delete, so only its prompt is checked.
    book.prompter.answers.push_back(core::PromptAnswer::No);
    win.navigation().listbar().ctListBar1_ItemClick(2, 4);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Delete Auction");
}

}
