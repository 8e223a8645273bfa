#include "composed_window.h"

#include "mainwindow/pages.h"
#include "platform/db/data_control.h"
#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <ostream>

using namespace gavelry;

namespace {

constexpr int listings = 2100;
const QString account = QStringLiteral("harbourfinds");

// One seller's running fixed-price listings, 80-character titles, prices over
// $10,000 among them, ending over three weeks of December.
void fill(db::Database& db)
{
    const QString insert = QStringLiteral(
        "INSERT INTO seller (item, username, site, siteid, auction_type, transactionid, Title, quantity, Price, Completed, "
        "Trans_comp, pending, template, \"End\") VALUES (?, ?, 'eBay', 0, '9', 0, ?, 1, ?, 0, 0, 0, 0, ?)");
    db::Transaction tx(db);
    for (int i = 0; i < listings; ++i)
        db.execute(insert, {QString::number(276400000000LL + i), account,
                            QStringLiteral("Victorian silver-plated teapot, ebony handle, Walker & Hall, Sheffield lot %1")
                                .arg(i, 4, 10, QLatin1Char('0')),
                            qint64(12345) * (i % 97) + (i % 5 == 0 ? qint64(102500000) : 0),
                            QStringLiteral("2026-12-%1 %2:%3:00")
                                .arg(1 + i % 21, 2, 10, QLatin1Char('0'))
                                .arg(i % 24, 2, 10, QLatin1Char('0'))
                                .arg(i % 60, 2, 10, QLatin1Char('0'))});
    tx.commit();
}

struct EndCase {
    const char* name;
    // What the user does while the view holds its first screen.
    std::function<void(views::AuctionGrid&)> act;
    // Where the grid is once the view has been counted.
    enum class Lands { last_row, bottom_of_rows, where_left } lands;
    // The move goes on past the first screen before the count.
    bool past_first_screen = false;
};

void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.name;
}

const EndCase cases[] = {
    {"End", [](views::AuctionGrid& g) { QTest::keyClick(&g, Qt::Key_End); }, EndCase::Lands::last_row},
    {"CtrlEnd", [](views::AuctionGrid& g) { QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier); },
     EndCase::Lands::last_row},
    // The user's drag of the scroll bar ends where its End takes it.
    {"ScrollBarToTheBottom",
     [](views::AuctionGrid& g) { g.verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum); },
     EndCase::Lands::bottom_of_rows},
    {"NavigatorLast",
     [](views::AuctionGrid& g) {
         QTest::mouseClick(&test::control<QToolButton>(*g.window(), QStringLiteral("db_seller_action_control_last")),
                           Qt::LeftButton);
     },
     EndCase::Lands::last_row},
    // A move after End is the user's last word: the grid stays there.
    {"EndThenUp",
     [](views::AuctionGrid& g) {
         QTest::keyClick(&g, Qt::Key_End, Qt::ControlModifier);
         QTest::keyClick(&g, Qt::Key_Up);
     },
     EndCase::Lands::where_left},
    {"EndThenNavigatorPrevious",
     [](views::AuctionGrid& g) {
         QTest::keyClick(&g, Qt::Key_End);
         QTest::mouseClick(&test::control<QToolButton>(*g.window(), QStringLiteral("db_seller_action_control_previous")),
                           Qt::LeftButton);
     },
     EndCase::Lands::where_left},
    // Page Down goes on by a page past the first screen, read on at once.
    {"PageDownPastTheFirstScreen",
     [](views::AuctionGrid& g) {
         for (int press = 0; press < 40 && g.currentIndex().row() <= 63; ++press)
             QTest::keyClick(&g, Qt::Key_PageDown);
     },
     EndCase::Lands::where_left, true},
};

// The composed window opened as at start on a view larger than its first
// screen: the grid holds 64 rows until the count read beside it arrives.
class EndBeforeTheCount : public testing::TestWithParam<EndCase> {
protected:
    EndBeforeTheCount()
    {
        test::start_book(book, account);
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        fill(book.db());
        composed.window.resize(1366, 768);
        // Large for the test: a view of this many rows shows its first screen first.
        views().seller().set_own_thread_from(100);
        composed.open();
        composed.window.set_current_page(mainwindow::list_page);
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
        grid().setFocus();
    }

    views::AuctionViews& views() { return composed.window.auction_views(); }
    views::AuctionGrid& grid() { return *composed.window.findChild<views::AuctionGrid*>(QStringLiteral("seller_grid")); }

    // Turns the event loop until the view is counted (a minute at most).
    void until_counted()
    {
        const QDeadlineTimer deadline(60000);
        while (views().count_following(core::ViewTable::seller) && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // The grid's own turns after the count (the scroll to the row).
        QApplication::processEvents();
    }

    test::TempBook book;
    test::ComposedWindow composed{book.context()};
};

}

TEST_P(EndBeforeTheCount, ReachesTheViewsEndOnceCounted)
{
    db::DataControl& rows = views().seller();
    ASSERT_TRUE(views().count_following(core::ViewTable::seller));
    ASSERT_EQ(grid().model()->rowCount(), 64);
    ASSERT_EQ(rows.current_index(), 0);

    GetParam().act(grid());
    const qint64 left_at = rows.current_index();
    const int scrolled_to = grid().verticalScrollBar()->value();
    // Meanwhile the grid holds what it has, and the window answers.
    if (GetParam().past_first_screen) {
        EXPECT_GT(left_at, 63);
        EXPECT_LT(left_at, 64 + 40);
        EXPECT_TRUE(views().count_following(core::ViewTable::seller));
        EXPECT_EQ(grid().currentIndex().row(), left_at);
        EXPECT_TRUE(grid().viewport()->rect().contains(grid().visualRect(grid().currentIndex())));
    } else {
        EXPECT_LE(left_at, 63);
    }

    until_counted();
    ASSERT_FALSE(views().count_following(core::ViewTable::seller));
    ASSERT_EQ(rows.record_count(), listings);
    ASSERT_EQ(grid().model()->rowCount(), listings);
    QScrollBar& bar = *grid().verticalScrollBar();
    switch (GetParam().lands) {
    case EndCase::Lands::last_row: {
        EXPECT_EQ(rows.current_index(), listings - 1);
        EXPECT_EQ(grid().currentIndex().row(), listings - 1);
        EXPECT_TRUE(grid().viewport()->rect().contains(grid().visualRect(grid().currentIndex())));
        EXPECT_EQ(bar.value(), bar.maximum());
        // The record shown is the view's last: the earliest end of the account's listings.
        const QVariant earliest = book.db().scalar(QStringLiteral("SELECT MIN(\"End\") FROM seller WHERE username = ?"), {account});
        EXPECT_EQ(rows.current().value(QStringLiteral("End")).toString(), earliest.toString());
        break;
    }
    case EndCase::Lands::bottom_of_rows:
        EXPECT_EQ(bar.value(), bar.maximum());
        EXPECT_GT(bar.maximum(), scrolled_to);
        EXPECT_EQ(rows.current_index(), left_at);
        break;
    case EndCase::Lands::where_left:
        EXPECT_EQ(rows.current_index(), left_at);
        EXPECT_EQ(grid().currentIndex().row(), left_at);
        EXPECT_LT(bar.value(), bar.maximum());
        break;
    }
    // The keys go on in the counted view, from end to top.
    QTest::keyClick(&grid(), Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(rows.current_index(), listings - 1);
    EXPECT_EQ(bar.value(), bar.maximum());
    QTest::keyClick(&grid(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(rows.current_index(), 0);
    EXPECT_EQ(bar.value(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, EndBeforeTheCount, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
