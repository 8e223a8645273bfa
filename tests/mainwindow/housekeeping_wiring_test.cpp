#include "main_window_fixture.h"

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
    EXPECT_EQ(last->objectName(), "duplicate_auction_over_menu");
    EXPECT_EQ(last->text(), "Duplicate Auction No ID");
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
