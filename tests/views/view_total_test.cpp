#include "core/program_start.h"
#include "core/schema.h"
#include "support/temp_book.h"
#include "views/auction_views.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>

using namespace gavelry;

namespace {

constexpr const char* mug_title = "Hand-thrown stoneware mug, speckled oatmeal glaze, 350 ml, dishwasher safe, set";

// Two accounts' books: a fixed-price listing of three mugs (10.00 each) still
// running with two sales; a teapot auction running at 25.00; a pair of
// candlesticks ended and sold on its own row at 42.50; and the other account's
// listing of the same mugs, sold once, which no view of the first shows.
void fill(db::Database& db)
{
    const QString insert = QStringLiteral(
        "INSERT INTO seller (item, username, site, auction_type, transactionid, Title, quantity, quantity_sold, Price, "
        "Completed, Trans_comp, pending, template, email, name, \"End\") VALUES (?, ?, 'eBay', ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)");
    const QVariantList rows[] = {
        {"270200", "harbourfinds", "9", 0, mug_title, 3, 2, 100000, 0, 0, "", "", "2026-12-30 18:00:00"},
        {"270200", "harbourfinds", "9", 5001, mug_title, 1, 1, 100000, 1, 0, "erin@example.com", "Erin Kowalczyk", "2026-12-30 18:00:00"},
        {"270200", "harbourfinds", "9", 5002, mug_title, 1, 1, 100000, 1, 0, "finn@example.com", "Finn Abernathy", "2026-12-30 18:00:00"},
        {"270100", "harbourfinds", "1", 0, "Victorian silver-plated teapot with ebony handle, Walker & Hall, Sheffield c.1890", 1, 0,
         250000, 0, 0, "", "", "2026-12-20 19:30:00"},
        {"270300", "harbourfinds", "1", 0, "Pair of Georgian brass candlesticks, 9 inch, seamed stems, lovely old patina", 1, 1,
         425000, 1, 1, "dora@example.com", "Dora Whitfield-Amsel", "2026-12-05 20:15:00"},
        {"270200", "o'brien_antiques", "9", 0, mug_title, 3, 1, 120000, 0, 0, "", "", "2026-12-28 09:00:00"},
        {"270200", "o'brien_antiques", "9", 6001, mug_title, 1, 1, 120000, 1, 0, "gus@example.com", "Gus Ferreira", "2026-12-28 09:00:00"},
    };
    db::Transaction tx(db);
    for (const QVariantList& r : rows)
        db.execute(insert, r);
    tx.commit();
}

struct ViewTotal {
    const char* status;
    const char* total;
};

// Each view counts a sale once: the mug listing's own price never, its sales
// where the view shows them.
const ViewTotal view_totals[] = {
    {"All Auctions", "Total: $87.50"},
    {"Auctions in Progress", "Total: $25.00"},
    {"Auctions Ended - Transaction in Progress", "Total: $20.00"},
    {"Auctions Ended - Transaction Completed", "Total: $42.50"},
    {"Unsubmitted Auctions", "Total: $0.00"},
};

QString total_of(core::AppContext& ctx, const QString& status)
{
    ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    ctx.selection.userid = QStringLiteral("harbourfinds");
    ctx.selection.site = QStringLiteral("eBay");
    views::AuctionViews views(ctx);
    views.Auction_status_lst_Click(status);
    const QString read_with_the_count = ctx.status_bar.total();
    // A write on the book makes the total read again on its own.
    ctx.db_main.execute(QStringLiteral("UPDATE seller SET Comments = 'wrapped' WHERE item = '270100'"));
    views.sum_grid();
    EXPECT_EQ(ctx.status_bar.total(), read_with_the_count) << status.toStdString();
    return read_with_the_count;
}

class ViewTotals : public ::testing::TestWithParam<ViewTotal> {};

}

TEST_P(ViewTotals, CountEachSaleOnce)
{
    test::TempBook book;
    book.db().execute(QStringLiteral("DELETE FROM seller"));
    fill(book.db());
    EXPECT_EQ(total_of(book.context(), QString::fromLatin1(GetParam().status)), QLatin1String(GetParam().total));
}

INSTANTIATE_TEST_SUITE_P(StatusViews, ViewTotals, ::testing::ValuesIn(view_totals), [](const auto& info) {
    std::string name;
    for (const char c : std::string(info.param.status))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
});

// A book of the previous layout (no index of the sale rows, nor of each
// account's items with their status fields) gets both when the program opens it, keeps every
// row, and its total counts each sale once.
TEST(ViewTotalOfAnOlderBook, GetsItsIndexesAtStartAndTheSameTotal)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/book");
    test::create_book(folder + QStringLiteral("/lv.mdb"));
    {
        auto db = db::Database::open_existing(folder + QStringLiteral("/lv.mdb"));
        db.execute(QStringLiteral("DELETE FROM seller"));
        fill(db);
        db.execute(QStringLiteral("DROP INDEX seller_account_item"));
        db.execute(QStringLiteral("DROP INDEX seller_sale"));
        db.execute(QStringLiteral("PRAGMA user_version = 3"));
    }
    core::SettingsStore settings(root.path() + QStringLiteral("/settings.ini"));
    settings.set(QStringLiteral("Database"), QStringLiteral("Path"), folder);
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    core::MemoryStatusBar status_bar;

    const auto ctx = core::program_start(settings, prompter, clock, status_bar, root.path() + QStringLiteral("/default"));

    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    db::Database& db = ctx->db_main;
    EXPECT_EQ(db.user_version(), core::schema_version);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE type = 'index' "
                                       "AND name IN ('seller_item', 'seller_sale', 'seller_account_item') ORDER BY name)"))
                  .toString(),
              QStringLiteral("seller_account_item seller_item seller_sale"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM seller")).toInt(), 7);
    EXPECT_EQ(total_of(*ctx, QStringLiteral("All Auctions")), QStringLiteral("Total: $87.50"));
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Switching back to a view reuses what it left out of its total only while
// nobody has written to the book: a sale another program adds is counted
// once, its listing's price left out, in every view it touches.
TEST(ViewTotalAfterAWrite, ASaleAddedByAnotherProgramIsCountedOnceOnTheWayBackToTheView)
{
    test::TempBook book;
    book.db().execute(QStringLiteral("DELETE FROM seller"));
    fill(book.db());
    core::AppContext& ctx = book.context();
    ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    ctx.selection.userid = QStringLiteral("harbourfinds");
    ctx.selection.site = QStringLiteral("eBay");
    views::AuctionViews views(ctx);
    const auto total = [&](const char* status) {
        views.Auction_status_lst_Click(QString::fromLatin1(status));
        return ctx.status_bar.total();
    };
    EXPECT_EQ(total("All Auctions"), QStringLiteral("Total: $87.50"));
    EXPECT_EQ(total("Auctions in Progress"), QStringLiteral("Total: $25.00"));

    {
        auto other = db::Database::open_existing(book.path());
        other.execute(QStringLiteral("INSERT INTO seller (item, username, site, auction_type, transactionid, Title, quantity, "
                                     "quantity_sold, Price, Completed, Trans_comp, pending, template, email, \"End\") "
                                     "SELECT item, username, site, auction_type, 7001, Title, 1, 1, 270000, 1, 0, 0, 0, "
                                     "'hal@example.com', \"End\" FROM seller WHERE item = '270100'"));
    }
    EXPECT_EQ(total("All Auctions"), QStringLiteral("Total: $89.50"));
    EXPECT_EQ(total("Auctions in Progress"), QStringLiteral("Total: $0.00"));
}
