#include "main_window_fixture.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

using namespace gavelry;
using namespace gavelry::test;

namespace {

QAction* action_in(const QMenu& menu, const QString& name)
{
    for (QAction* a : menu.actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

TEST_F(MainWindowTest, HousekeepingEntriesSitInTheirMenusWithTheirShortcuts)
{
    auto& win = loaded();
    QMenu* db = win.menu("db_menu");
    ASSERT_TRUE(db);
    QAction* del = action_in(*db, "del_mnu");
    ASSERT_TRUE(del);
    EXPECT_EQ(del->shortcut(), QKeySequence("Ctrl+D"));
    EXPECT_FALSE(action_in(*db, "remove_fees_mnu"));
    QAction* fees = action_in(*win.menu("adv_update_mnu"), "remove_fees_mnu");
    ASSERT_TRUE(fees);
    EXPECT_EQ(fees->shortcut(), QKeySequence("Ctrl+R"));
    const QAction* last = win.menuBar()->actions().last();
    ASSERT_NE(last->menu(), nullptr) << "a menu, not a command";
    EXPECT_EQ(last->menu()->objectName(), "duplicate_over_menu");
    ASSERT_EQ(last->menu()->actions().size(), 1);
    EXPECT_EQ(last->menu()->actions()[0]->objectName(), "duplicate_auction_over_menu");
}

TEST_F(MainWindowTest, PurgeEntryAsksFirst)
{
    auto& win = loaded();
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
    const QString account = ctx().selection.userid;
    ctx().db_main.execute("INSERT INTO seller (item, username, site, Title) VALUES ('42', ?, ?, 'Vase')",
                          {account, ctx().selection.site});
    win.auction_views().Auction_status_lst_Click("All Auctions");
    db::DataControl& seller = win.auction_views().seller();
    qint64 row = 0;
    while (row < seller.record_count() && seller.row(row).value("item").toString() != "42")
        ++row;
    ASSERT_LT(row, seller.record_count());
    win.auction_views().move_to_row(core::ViewTable::seller, row);
    auto count = [this](const char* where) {
        return ctx().db_main.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE %1").arg(QLatin1String(where))).toInt();
    };

    // Database group of the seller layout: 4 delete, 5 copy without ID, 6 copy with ID.
    win.navigation().listbar().ctListBar1_ItemClick(2, 6);
    EXPECT_EQ(count("item = '42' AND Duplicated = 1"), 1);
    EXPECT_EQ(book.status_bar.status(), "Copying complete");

    win.navigation().listbar().ctListBar1_ItemClick(2, 5);
    EXPECT_EQ(count("item = '' AND pending = 1 AND Title = 'Vase'"), 1);

    book.prompter.shown.clear();
    book.prompter.answers.push_back(core::PromptAnswer::No);
    win.navigation().listbar().ctListBar1_ItemClick(2, 4);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Delete Auction");
}

}
