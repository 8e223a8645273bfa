#include "platform/db/database.h"
#include "support/query_plan.h"
#include "support/temp_book.h"
#include "views/auction_views.h"
#include "views/purge_commands.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

using namespace gavelry;

namespace {

constexpr int listings = 2100;
const QString counting = QStringLiteral("Total: counting the auctions of this view...");

// A seller's running fixed-price listings of one account, prices over
// $10,000 among them, with one finished sale that no running view shows.
void fill(db::Database& db, int listings)
{
    const QString insert = QStringLiteral(
        "INSERT INTO seller (item, username, site, siteid, auction_type, transactionid, Title, quantity, Price, Completed, "
        "Trans_comp, pending, template, \"End\") VALUES (?, 'harbourfinds', 'eBay', 0, '9', 0, ?, 1, ?, 0, 0, 0, 0, ?)");
    db::Transaction tx(db);
    for (int i = 0; i < listings; ++i)
        db.execute(insert, {QString::number(270000 + i),
                            QStringLiteral("Victorian silver-plated teapot with ebony handle, Walker & Hall, lot %1").arg(i),
                            qint64(12345) * (i % 97) + (i % 5 == 0 ? qint64(102500000) : 0),
                            QStringLiteral("2026-12-%1 18:00:00").arg(10 + i % 18, 2, 10, QLatin1Char('0'))});
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Title, Price, Completed, Trans_comp, \"End\") "
                              "VALUES ('269999', 'harbourfinds', 'eBay', 0, 'Pair of Georgian brass candlesticks', 425000, 1, 1, "
                              "'2026-12-05 20:15:00')"));
    tx.commit();
}

// Turns the event loop until the Total is no longer coming (a minute at most).
void until_counted(core::AppContext& ctx)
{
    const QDeadlineTimer deadline(60000);
    while (ctx.status_bar.total() == counting && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The view of running auctions as the start shows it: its first screen, then
// its count and Total read beside the window.
struct StartedView {
    explicit StartedView(test::TempBook& book) : ctx(book.context())
    {
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        // More than a view read whole at once: it is paged.
        fill(book.db(), listings);
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx.selection.userid = QStringLiteral("harbourfinds");
        ctx.selection.site = QStringLiteral("eBay");
        ctx.selection.status = QStringLiteral("Auctions in Progress");
        // Large for the test: a book of this many rows shows its first screen first.
        views.seller().set_own_thread_from(100);
        views.count_after_first_screen();
        views.auction_filter();
        views.sum_grid();
    }

    // The count and Total of the same view read whole, as a status pick reads them.
    std::pair<qint64, QString> read_whole()
    {
        views::AuctionViews again(ctx);
        again.Auction_status_lst_Click(ctx.selection.status);
        return {again.seller().record_count(), ctx.status_bar.total()};
    }

    // The window shows `rows` and the Total of the same view read whole.
    void expect_as_read_whole(qint64 rows)
    {
        const QString total = ctx.status_bar.total();
        EXPECT_EQ(views.seller().record_count(), rows);
        const auto whole = read_whole();
        EXPECT_EQ(whole.first, rows);
        EXPECT_EQ(total, whole.second);
        EXPECT_NE(total, QStringLiteral("Total: $0.00"));
    }

    core::AppContext& ctx;
    views::AuctionViews views{ctx};
};

}

// The window shows with the first screen while the count and Total are
// still to come, says so, and they arrive exact.
TEST(CountBesideTheWindow, ComesAfterTheFirstScreenExact)
{
    test::TempBook book;
    StartedView shown(book);
    EXPECT_EQ(shown.views.seller().record_count(), 64);

    shown.views.complete_first_query();
    EXPECT_EQ(book.context().status_bar.total(), counting);
    until_counted(book.context());
    shown.expect_as_read_whole(listings);
}

// A status picked on a large book shows its count at once; its Total,
// read beside the window, follows exact.
TEST(CountBesideTheWindow, APickShowsItsCountAtOnceAndItsTotalAfter)
{
    test::TempBook book;
    StartedView shown(book);
    core::AppContext& ctx = book.context();

    shown.views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    EXPECT_EQ(shown.views.seller().record_count(), listings + 1);
    EXPECT_EQ(ctx.status_bar.status(), QStringLiteral("Records Returned: %1").arg(listings + 1));
    EXPECT_EQ(ctx.status_bar.total(), counting);
    until_counted(ctx);
    shown.expect_as_read_whole(listings + 1);
}

// A view picked while the count of the view before still runs: the pick
// does not wait for that count, the old answer is dropped when it comes,
// and the window shows the new view's count and Total.
TEST(CountBesideTheWindow, APickWhileACountRunsTakesTheNewViewsAnswer)
{
    test::TempBook book;
    StartedView shown(book);
    core::AppContext& ctx = book.context();
    std::atomic<bool> held{false}, release{false}, old_ended{false};
    // The first count (the running auctions') is held once it has read.
    shown.views.seller().set_after_own_count([&] {
        if (held.exchange(true))
            return;
        const QDeadlineTimer deadline(60000);
        while (!release && !deadline.hasExpired())
            QThread::msleep(1);
        old_ended = true;
    });
    shown.views.complete_first_query();
    while (!held)
        QThread::msleep(1);

    shown.views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    EXPECT_FALSE(old_ended) << "the pick waited for the old count";
    EXPECT_EQ(shown.views.seller().record_count(), listings + 1);

    release = true;
    while (!old_ended)
        QThread::msleep(1);
    until_counted(ctx);
    // The old count's answer, sent after the new one's, changes nothing.
    const QDeadlineTimer settle(200);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    shown.expect_as_read_whole(listings + 1);
}

namespace {

struct WriteMeanwhile {
    const char* name;
    // Written after the count has read the book, before it reaches the window.
    std::function<void(test::TempBook&)> write;
};

void PrintTo(const WriteMeanwhile& w, std::ostream* out)
{
    *out << w.name;
}

class CountBesideTheWindowWritten : public ::testing::TestWithParam<WriteMeanwhile> {};

const WriteMeanwhile writes[] = {
    {"by_the_window",
     [](test::TempBook& book) {
         book.context().db_main.execute(QStringLiteral(
             "INSERT INTO seller (item, username, site, siteid, auction_type, transactionid, Title, quantity, Price, Completed, "
             "Trans_comp, pending, template, \"End\") VALUES ('280000', 'harbourfinds', 'eBay', 0, '9', 0, "
             "'Art Deco walnut mantel clock, eight-day movement, Westminster chime', 1, 1234500000, 0, 0, 0, 0, "
             "'2026-12-31 21:00:00')"));
     }},
    {"by_another_connection",
     [](test::TempBook& book) {
         // Another program's connection (a job's): a listing has ended.
         auto other = db::Database::open_existing(book.path());
         other.execute(QStringLiteral("UPDATE seller SET Completed = 1 WHERE item = '270005'"));
     }},
};

}

// A write between the count's read and its arrival drops what was read:
// the window gets the count and Total of the book as written.
TEST_P(CountBesideTheWindowWritten, IsCountedAgain)
{
    test::TempBook book;
    StartedView shown(book);
    std::atomic<bool> read{false}, written{false};
    shown.views.seller().set_after_own_count([&] {
        if (read.exchange(true))
            return;
        while (!written)
            QThread::msleep(1);
    });

    shown.views.complete_first_query();
    // Written on this thread once the count has read, without turning the loop.
    while (!read)
        QThread::msleep(1);
    GetParam().write(book);
    written = true;
    until_counted(book.context());

    const qint64 count = shown.views.seller().record_count();
    const QString total = book.context().status_bar.total();
    const auto whole = shown.read_whole();
    EXPECT_EQ(count, whole.first);
    EXPECT_EQ(total, whole.second);
    EXPECT_EQ(count, book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE Completed = 0")).toLongLong());
}

INSTANTIATE_TEST_SUITE_P(Writes, CountBesideTheWindowWritten, ::testing::ValuesIn(writes),
                         [](const auto& info) { return std::string(info.param.name); });

// The account's listings, one in `completed_every` ended with its
// transaction completed, shown in "All Auctions" as a large view is.
struct PurgeBook {
    test::TempBook book;
    core::AppContext& ctx = book.context();
    std::unique_ptr<views::AuctionViews> shown;

    PurgeBook(int rows, int completed_every)
    {
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        fill(book.db(), rows);
        book.db().execute(QStringLiteral("UPDATE seller SET Completed = 1, Trans_comp = 1 WHERE CAST(item AS INTEGER) % ? = 0"),
                          {completed_every});
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx.selection.userid = QStringLiteral("harbourfinds");
        ctx.selection.site = QStringLiteral("eBay");
        shown = std::make_unique<views::AuctionViews>(ctx);
        shown->seller().set_own_thread_from(100);
        shown->Auction_status_lst_Click(QStringLiteral("All Auctions"));
    }
};

// After a purge the view left shows its first screen at once and is counted
// on the purge's own connection under its work window: the count and Total
// are those of the rows that remain.
TEST(CountBesideTheWindow, AfterAPurgeCountsWhatRemains)
{
    PurgeBook purged(listings, 2);
    test::TempBook& book = purged.book;
    core::AppContext& ctx = purged.ctx;
    views::AuctionViews& shown = *purged.shown;
    ASSERT_EQ(shown.seller().record_count(), listings + 1);

    views::PurgeCommands purge(ctx);
    EXPECT_EQ(purge.run(views::Purge::purge_complete_1_mnu), listings / 2 + 1);

    const qint64 count = shown.seller().record_count();
    shown.sum_grid();
    const QString total = ctx.status_bar.total();
    EXPECT_EQ(count, book.db().scalar(QStringLiteral("SELECT count(*) FROM seller")).toLongLong());
    EXPECT_EQ(count, listings / 2);
    views::AuctionViews again(ctx);
    again.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    EXPECT_EQ(again.seller().record_count(), count);
    EXPECT_EQ(ctx.status_bar.total(), total);
}

// The purge's delete and the count of what remains run on the purge's own
// connection, each under its work window; the window's connection reads
// only the first screen of the view left and the row the user was on, by
// its rowid (on a large book any other read there holds the window).
TEST(CountBesideTheWindow, APurgeLeavesTheWindowsConnectionItsFirstScreenOnly)
{
    // More rows remain than a view reads whole.
    constexpr int many = 4 * listings;
    PurgeBook purged(many, 4);
    test::TempBook& book = purged.book;
    ASSERT_EQ(purged.shown->seller().record_count(), many + 1);
    book.prompter.worked.clear();

    test::StatementLog window_reads(book.db());
    views::PurgeCommands purge(purged.ctx);
    EXPECT_EQ(purge.run(views::Purge::purge_complete_1_mnu), many / 4 + 1);

    ASSERT_EQ(book.prompter.worked.size(), 2u);
    EXPECT_EQ(book.prompter.worked[0].text, QStringLiteral("Deleting the auctions from the database..."));
    EXPECT_EQ(book.prompter.worked[1].text, QStringLiteral("Counting the auctions that remain..."));
    EXPECT_EQ(purged.shown->seller().record_count(), many - many / 4);
    for (const QString& sql : window_reads.distinct()) {
        if (!sql.contains(QLatin1String("FROM \"seller\"")))
            continue;
        const bool one_screen = sql.contains(QLatin1String(" LIMIT "));
        const bool one_row = sql.contains(QLatin1String("rowid = ?")) || sql.startsWith(QLatin1String("SELECT max(rowid)"));
        EXPECT_TRUE(one_screen || one_row) << "read on the window's connection: " << sql.toStdString();
    }
}

namespace {

using Asked = views::EndBeforeCount::Asked;
constexpr auto seller = core::ViewTable::seller;

// What the user does in the seller grid while its view holds the first screen.
struct MoveBeforeCount {
    const char* name;
    // As the grid, its scroll bar, the navigator or the status list ask it.
    std::function<void(views::AuctionViews&)> act;
    // The current row once counted; -1: the view's last.
    qint64 lands;
    // The grid is told it may show its rows' bottom (or current row), or nothing.
    enum class Shows { current_row, bottom, nothing } shows;
};

void PrintTo(const MoveBeforeCount& m, std::ostream* out)
{
    *out << m.name;
}

// Page Down from row `from`, the row moved as the grid's key moves it.
void page_down_from(views::AuctionViews& views, qint64 from)
{
    ASSERT_TRUE(views.move_to_row(seller, from));
    const auto to = views.page_down(seller, from, 30);
    ASSERT_TRUE(to.has_value());
    ASSERT_TRUE(views.move_to_row(seller, *to));
}

const MoveBeforeCount moves[] = {
    {"End",
     [](views::AuctionViews& v) {
         ASSERT_TRUE(v.move_to_row(seller, 63));
         v.ask_for_end(seller, Asked::last_row);
     },
     -1, MoveBeforeCount::Shows::current_row},
    {"NavigatorLast",
     [](views::AuctionViews& v) {
         ASSERT_TRUE(v.move_to_row(seller, 63));
         v.navigator_moved(seller, true);
     },
     -1, MoveBeforeCount::Shows::current_row},
    {"ScrollBarAtTheBottom", [](views::AuctionViews& v) { v.ask_for_end(seller, Asked::bottom); }, 0,
     MoveBeforeCount::Shows::bottom},
    // Any later move is the user's last word.
    {"EndThenAKeyMove",
     [](views::AuctionViews& v) {
         ASSERT_TRUE(v.move_to_row(seller, 63));
         v.ask_for_end(seller, Asked::last_row);
         v.drop_asked_end(seller);
         ASSERT_TRUE(v.move_to_row(seller, 62));
     },
     62, MoveBeforeCount::Shows::nothing},
    {"EndThenNavigatorPrevious",
     [](views::AuctionViews& v) {
         ASSERT_TRUE(v.move_to_row(seller, 63));
         v.ask_for_end(seller, Asked::last_row);
         ASSERT_TRUE(v.move_to_row(seller, 62));
         v.navigator_moved(seller, false);
     },
     62, MoveBeforeCount::Shows::nothing},
    // Another view picked: it starts at its top, its own count then comes.
    {"EndThenAnotherView",
     [](views::AuctionViews& v) {
         v.ask_for_end(seller, Asked::last_row);
         v.Auction_status_lst_Click(QStringLiteral("All Auctions"));
     },
     0, MoveBeforeCount::Shows::nothing},
    // The page past the first screen is read on at once: no wait for the count.
    {"PageDownPastTheFirstScreen",
     [](views::AuctionViews& v) {
         page_down_from(v, 50);
         EXPECT_EQ(v.seller().current_index(), 80);
         EXPECT_TRUE(v.count_following(seller));
         EXPECT_FALSE(v.end_waits(seller));
         EXPECT_GT(v.seller().record_count(), 80 + 30);
     },
     80, MoveBeforeCount::Shows::nothing},
    // A page on from the last rows of the view stops at its last row.
    {"PageDownPastTheViewsEnd",
     [](views::AuctionViews& v) {
         for (int press = 0; press < listings / 30 + 5; ++press)
             page_down_from(v, v.seller().current_index());
         EXPECT_EQ(v.seller().current_index(), listings - 1);
         EXPECT_EQ(v.seller().record_count(), listings);
     },
     -1, MoveBeforeCount::Shows::nothing},
    // A page the grid could not read yet is gone on to once counted.
    {"PageAskedForTheCount", [](views::AuctionViews& v) { v.ask_for_end(seller, Asked::row, 900); }, 900,
     MoveBeforeCount::Shows::current_row},
};

class CountBesideTheWindowMoves : public ::testing::TestWithParam<MoveBeforeCount> {};

}

// The moves the user asks of a view before its count arrives, carried out
// (or dropped) on the rules alone, as the grid, the navigator and the
// status list ask them.
TEST_P(CountBesideTheWindowMoves, AreMadeOnceCounted)
{
    test::TempBook book;
    StartedView shown(book);
    views::AuctionViews& views = shown.views;
    std::vector<std::pair<core::ViewTable, bool>> reached;
    QObject::connect(&views, &views::AuctionViews::asked_end_reached,
                     [&](core::ViewTable t, bool bottom) { reached.emplace_back(t, bottom); });
    ASSERT_TRUE(views.count_following(seller));
    ASSERT_EQ(views.seller().record_count(), 64);

    GetParam().act(views);
    EXPECT_TRUE(reached.empty()) << "moved before the count";
    views.complete_first_query();
    until_counted(book.context());

    db::DataControl& rows = views.seller();
    const qint64 whole = rows.record_count();
    EXPECT_FALSE(views.count_following(seller));
    EXPECT_FALSE(views.end_waits(seller));
    EXPECT_EQ(rows.current_index(), GetParam().lands < 0 ? whole - 1 : GetParam().lands);
    switch (GetParam().shows) {
    case MoveBeforeCount::Shows::current_row:
        EXPECT_EQ(reached, (std::vector<std::pair<core::ViewTable, bool>>{{seller, false}}));
        break;
    case MoveBeforeCount::Shows::bottom:
        EXPECT_EQ(reached, (std::vector<std::pair<core::ViewTable, bool>>{{seller, true}}));
        break;
    case MoveBeforeCount::Shows::nothing:
        EXPECT_TRUE(reached.empty());
        break;
    }
    // The row reached is the one the whole view holds there, in its order.
    views::AuctionViews again(book.context());
    again.Auction_status_lst_Click(book.context().selection.status);
    ASSERT_EQ(again.seller().record_count(), whole);
    again.seller().set_current_index(rows.current_index());
    EXPECT_EQ(again.seller().current().value(QStringLiteral("item")), rows.current().value(QStringLiteral("item")));
}

INSTANTIATE_TEST_SUITE_P(Moves, CountBesideTheWindowMoves, ::testing::ValuesIn(moves),
                         [](const auto& info) { return std::string(info.param.name); });
