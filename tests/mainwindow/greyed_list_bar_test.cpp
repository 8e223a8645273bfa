#include "seller_window.h"

#include "mainwindow/pages.h"
#include "navigation/list_bar.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTest>

using namespace gavelry;

namespace {

const QString seller = QStringLiteral("saltmarsh_prints");
const std::string ebay_token = "AgAAAA**saltmarsh==";

// A list bar item clicked while Setup greys the bar.
struct GreyedItem {
    const char* name;
    int group;
    int item;
};

void PrintTo(const GreyedItem& c, std::ostream* os) { *os << c.name; }

class GreyedListBar : public test::SellerWindow, public ::testing::WithParamInterface<GreyedItem> {
protected:
    GreyedListBar() : SellerWindow(seller, ebay_token)
    {
        book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, pending, quantity, Title, Price, Minbid, \"End\") "
                                         "VALUES ('120771904415', ?, 'eBay', 0, 1, "
                                         "'Framed linocut print, Norfolk salt marsh at dusk, signed, limited edition 12 of 40', "
                                         "4500, 4500, '2026-12-20 19:00:00')"),
                          {seller});
        window().set_program_end([this] { ended = true; });
    }
    qint64 seller_rows() { return book.db().scalar(QStringLiteral("SELECT count(*) FROM seller")).toLongLong(); }

    bool ended = false;
};

// While Setup is open the bar is grey and runs none of its items: the window
// stays on Setup, nothing is written and the program goes on.
TEST_P(GreyedListBar, RunsNothingWhileSetupIsOpen)
{
    const GreyedItem& c = GetParam();
    QTest::keyClick(&window(), Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    ASSERT_FALSE(window().ctListBar1().isEnabled());
    const qint64 rows = seller_rows();
    const QString status = book.status_bar.status();

    composed.click_list_bar(c.group, c.item);

    EXPECT_EQ(window().current_page(), mainwindow::setup_page);
    EXPECT_FALSE(ctx().signin_page_request);
    EXPECT_EQ(seller_rows(), rows);
    EXPECT_FALSE(ended);
    EXPECT_EQ(book.status_bar.status(), status);
    EXPECT_TRUE(shown().empty()) << shown_texts();
}

INSTANTIATE_TEST_SUITE_P(Items, GreyedListBar,
                         ::testing::Values(GreyedItem{"SecureLogon", 1, 9}, GreyedItem{"AddAuction", 2, 2}, GreyedItem{"Quit", 1, 1},
                                           GreyedItem{"DuplicateAuctionNoId", 2, 5}, GreyedItem{"Search", 3, 2},
                                           GreyedItem{"ShowBulkAuctions", 4, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Add Userid with a new id typed and left: "Add Auction" on the grey bar
// writes no row under the unsaved id, and Cancel leaves the book as it was.
TEST_F(GreyedListBar, AddAuctionUnderAnUnsavedIdWritesNothing)
{
    QTest::keyClick(&window(), Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    const qint64 rows = seller_rows();
    // "Add Userid", the first tool of the account toolbar.
    w<QToolBar>("ctToolBar5").actions().at(0)->trigger();
    QLineEdit& userid = w<QLineEdit>("setup_txt_0");
    userid.setFocus();
    userid.selectAll();
    QTest::keyClicks(&userid, QStringLiteral("saltmarsh_prints_trade"));
    QTest::keyClick(&userid, Qt::Key_Tab);
    shown().clear();

    composed.click_list_bar(2, 2);

    EXPECT_EQ(window().current_page(), mainwindow::setup_page);
    EXPECT_EQ(seller_rows(), rows);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE username = 'saltmarsh_prints_trade'")).toLongLong(), 0);
    EXPECT_TRUE(shown().empty()) << shown_texts();
}

}

namespace {

// While Setup is open the menu bar's titles that lead to commands it locks
// are grey, the Duplicate title with its entry; Save and leave brings them back.
TEST_F(GreyedListBar, SetupGreysTheMenuBarTitlesOfTheCommandsItLocks)
{
    QMenuBar* bar = window().menuBar();
    auto title = [bar](const char* name) -> QAction* {
        auto* menu = bar->findChild<QMenu*>(QLatin1String(name));
        return menu ? menu->menuAction() : nullptr;
    };
    const char* locked[] = {"File_menu", "db_menu", "help_menu", "duplicate_over_menu"};
    for (const char* name : locked) {
        ASSERT_NE(title(name), nullptr) << name;
        EXPECT_TRUE(title(name)->isEnabled()) << name;
    }
    QTest::keyClick(&window(), Qt::Key_F11);
    ASSERT_EQ(window().current_page(), mainwindow::setup_page);
    for (const char* name : locked)
        EXPECT_FALSE(title(name)->isEnabled()) << name;
    auto* entry = window().findChild<QAction*>(QStringLiteral("duplicate_auction_over_menu"));
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isEnabled());
}

}
