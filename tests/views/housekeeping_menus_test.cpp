/*
 * Checks that install_housekeeping_menus fills a menu bar with the housekeeping submenus,
 * captions, object names and shortcuts. It also checks that triggering those entries runs their
 * commands against the fixture book. The fixture builds a Database menu that already holds a
 * Delete Auction entry, plus a Help menu, before the install, so the tests can see what the
 * install does with an entry that already exists. Results are judged by row counts, status-bar
 * text and the prompts the scripted prompter records.
 */
#include "views/housekeeping_menus.h"

#include "housekeeping_fixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace gavelry;
using namespace gavelry::test;
using namespace gavelry::views;

namespace {

// A bar with a Database menu holding one Delete Auction action owned by the bar, then a Help menu;
// the constructor installs the housekeeping menus on it, so every test starts with them in place.
class HousekeepingMenusTest : public HousekeepingTest {
protected:
    HousekeepingMenusTest()
    {
        db_menu = bar.addMenu("&Database");
        db_menu->setObjectName("db_menu");
        // The window may have made an entry already, owned by itself.
        del = new QAction("Delete Auction", &bar);
        del->setObjectName("del_mnu");
        db_menu->addAction(del);
        // Help is added before the install; the first test expects the Duplicate menu to end up
        // last on the bar, after Help.
        bar.addMenu("&Help");
        install_housekeeping_menus(bar, *db_menu, housekeeping);
    }

    // Looks through the Database menu for a submenu whose QMenu object name matches exactly, case
    // included; returns nullptr when none does, which the ASSERT_TRUE calls catch.
    QMenu* submenu(const QString& name)
    {
        for (QAction* a : db_menu->actions())
            if (a->menu() && a->menu()->objectName() == name)
                return a->menu();
        return nullptr;
    }

    // Owns the menus and the Delete action through Qt parenting; db_menu and del only point into
    // it.
    QMenuBar bar;
    QMenu* db_menu = nullptr;
    QAction* del = nullptr;
};

TEST_F(HousekeepingMenusTest, EntriesCarryTheirNamesCaptionsAndShortcuts)
{
    // A count of exactly 1 shows the install neither dropped nor duplicated the existing entry;
    // the shortcut shows it was given one.
    EXPECT_EQ(db_menu->actions().count(del), 1);
    EXPECT_EQ(del->shortcut(), QKeySequence("Ctrl+D"));

    QMenu* advanced = submenu("adv_update_mnu");
    ASSERT_TRUE(advanced);
    ASSERT_EQ(advanced->actions().size(), 1);
    EXPECT_EQ(advanced->actions()[0]->objectName(), "remove_fees_mnu");
    EXPECT_EQ(advanced->actions()[0]->text(), "Remove All Fees (this auction only)");
    EXPECT_EQ(advanced->actions()[0]->shortcut(), QKeySequence("Ctrl+R"));

    QMenu* purge = submenu("Purge_db_mnu");
    ASSERT_TRUE(purge);
    EXPECT_EQ(purge->title(), "Purge Database");
    QStringList names;
    for (QAction* a : purge->actions())
        names << a->objectName() + " " + a->text();
    // QStringList equality compares element by element, so this pins the order as well as the
    // names; the completed purge appears twice, once per table (3 and 1 for seller, 4 and 2 for
    // Bidder).
    EXPECT_EQ(names, QStringList({"purge_nobid_mnu Delete All Auctions with No Bids (This User Only)",
                                  "purge_nobid_1_mnu Delete All Auctions with No Bids (Entire Database)",
                                  "purge_complete_3_mnu Delete All Completed Auctions (This User Only)",
                                  "purge_complete_1_mnu Delete All Completed Auctions (Entire Database)",
                                  "purge_unsuccess_bid_mnu Delete All Unsuccessful Bidder Auctions (This User Only)",
                                  "purge_unsuccess_bid_1_mnu Delete All Unsuccessful Bidder Auctions (Entire Database)",
                                  "purge_complete_4_mnu Delete All Completed Auctions (This User Only)",
                                  "purge_complete_2_mnu Delete All Completed Auctions (Entire Database)"}));

    // Last on the bar a menu, not a command: its one entry copies.
    const QAction* last = bar.actions().last();
    ASSERT_NE(last->menu(), nullptr);
    EXPECT_EQ(last->menu()->objectName(), "duplicate_over_menu");
    EXPECT_EQ(last->text(), "Duplicate");
    ASSERT_EQ(last->menu()->actions().size(), 1);
    EXPECT_EQ(last->menu()->actions()[0]->objectName(), "duplicate_auction_over_menu");
    EXPECT_EQ(last->menu()->actions()[0]->text(), "Duplicate Auction No ID (site eBay)");
}

TEST_F(HousekeepingMenusTest, EntriesRunTheirCommands)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // A current row gives the copy command an auction to work on.
    ASSERT_TRUE(select_item("bob99-eBay-prog"));
    const auto rows_before = all_rows().size();

    // A seller exploring the menu bar opens the menu and makes no row.
    bar.actions().last()->trigger();
    // Triggering the menu's own action only opens it, so the row count is unchanged.
    EXPECT_EQ(all_rows().size(), rows_before);
    bar.actions().last()->menu()->actions()[0]->trigger();
    EXPECT_EQ(status(), "Copying complete");
    EXPECT_EQ(all_rows().size(), rows_before + 1);

    // Clearing earlier prompts makes index 0 the delete confirmation, and the queued No answers
    // it.
    book.prompter.shown.clear();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    del->trigger();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Delete Auction");

    book.prompter.answers.push_back(core::PromptAnswer::No);
    // Index 6 is purge_complete_4_mnu, the Bidder purge for this user, so its confirmation carries
    // the Bidder text even though the Seller layout is shown.
    submenu("Purge_db_mnu")->actions()[6]->trigger();
    EXPECT_EQ(shown().back().title, "Purging Database");
    EXPECT_EQ(shown().back().text, purge_confirmation(ViewTable::Bidder));
    // A No answer ends in the cancelled status.
    EXPECT_EQ(status(), "Purging Cancelled");
}

}
