#include "core/money.h"
#include "core/program_start.h"
#include "core/schema.h"
#include "sellerimport/sale_rows.h"
#include "support/query_plan.h"
#include "support/temp_book.h"
#include "views/auction_delete.h"
#include "views/auction_views.h"
#include "views/purge_commands.h"
#include "views/grid_columns.h"
#include "views/status_filter.h"
#include "views/total_currencies.h"
#include "platform/db/book_versions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <sqlite3.h>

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
    {"All Auctions", "Total: 87.50"},
    {"Auctions in Progress", "Total: 25.00"},
    {"Auctions Ended - Transaction in Progress", "Total: 20.00"},
    {"Auctions Ended - Transaction Completed", "Total: 42.50"},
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

// The filled book, shown in the seller views of its first account.
struct ShownBook {
    ShownBook()
    {
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        fill(book.db());
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx.selection.userid = QStringLiteral("harbourfinds");
        ctx.selection.site = QStringLiteral("eBay");
        views = std::make_unique<views::AuctionViews>(ctx);
    }

    test::TempBook book;
    core::AppContext& ctx = book.context();
    std::unique_ptr<views::AuctionViews> views;
};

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

namespace {

// A book of an earlier layout: no has_sales, nor the triggers that keep it,
// and the view indexes without it; the fourth layout also had two indexes
// of the sale rows that nothing reads now.
void make_earlier_layout(db::Database& db, int version)
{
    for (const char* trigger : {"seller_has_sales_insert", "seller_has_sales_delete", "seller_has_sales_update"})
        db.execute(QStringLiteral("DROP TRIGGER ") + QLatin1String(trigger));
    db.execute(QStringLiteral("DROP INDEX seller_view_status"));
    db.execute(QStringLiteral("DROP INDEX seller_view_pending"));
    db.execute(QStringLiteral("ALTER TABLE seller DROP COLUMN has_sales"));
    db.execute(QStringLiteral("CREATE INDEX seller_view_status ON seller (username, site, Completed, Trans_comp, pending, template, Price)"));
    db.execute(QStringLiteral("CREATE INDEX seller_view_pending ON seller (username, site, pending, template, Price)"));
    if (version == 4) {
        db.execute(QStringLiteral("CREATE INDEX seller_sale ON seller (username, item, transactionid) WHERE transactionid <> 0"));
        db.execute(QStringLiteral("CREATE INDEX seller_account_item ON seller (username, item, transactionid, site, Completed, "
                                  "Trans_comp, pending, template, Price)"));
    }
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

class ViewTotalOfAnOlderBook : public ::testing::TestWithParam<int> {};

}

// A book of an earlier layout is brought up when the program opens it: its
// listing rows with sales are marked, the triggers keep the mark from then
// on, the retired indexes go, and every row stays.
TEST_P(ViewTotalOfAnOlderBook, IsMarkedAtStartAndCountsEachSaleOnce)
{
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/book");
    test::create_book(folder + QStringLiteral("/lv.mdb"));
    {
        auto db = db::Database::open_existing(folder + QStringLiteral("/lv.mdb"));
        db.execute(QStringLiteral("DELETE FROM seller"));
        fill(db);
        make_earlier_layout(db, GetParam());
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
    // The two mug listings have sales (one per account); no other row is marked.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(username, ' ') FROM (SELECT username FROM seller WHERE has_sales = 1 "
                                       "ORDER BY username)"))
                  .toString(),
              QStringLiteral("harbourfinds o'brien_antiques"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE "
                                       "name LIKE 'seller_has_sales%' OR name IN ('seller_sale', 'seller_account_item') ORDER BY name)"))
                  .toString(),
              QStringLiteral("seller_has_sales_delete seller_has_sales_insert seller_has_sales_update"));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'seller_view_status'")).toString().contains("has_sales"));
    // And the index the buyer's AE order is paged from.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'Bidder_view_ended'")).toInt(), 1);
    // The view indexes hold the sites the Total's currencies come from.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('seller_view_status', 'seller_view_pending', "
                                       "'Bidder_view_status') AND sql LIKE '%siteid%'"))
                  .toInt(),
              3);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM seller")).toInt(), 7);
    EXPECT_EQ(total_of(*ctx, QStringLiteral("All Auctions")), QStringLiteral("Total: 87.50"));
    // The triggers work on the upgraded book: the other account's sale goes.
    db.execute(QStringLiteral("DELETE FROM seller WHERE transactionid = 6001"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM seller WHERE has_sales = 1")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Layouts, ViewTotalOfAnOlderBook, ::testing::Values(3, 4),
                         [](const auto& info) { return "Version" + std::to_string(info.param); });

// A book that could not be brought up (one that cannot be written) has no
// mark: its views look the sales up and show the same totals.
TEST(ViewTotalOfAnOlderBook, WithoutTheMarkEveryViewCountsEachSaleOnce)
{
    test::TempBook book;
    book.db().execute(QStringLiteral("DELETE FROM seller"));
    fill(book.db());
    make_earlier_layout(book.db(), 4);
    for (const ViewTotal& v : view_totals)
        EXPECT_EQ(total_of(book.context(), QString::fromLatin1(v.status)), QLatin1String(v.total)) << v.status;
}

// A sale another program adds is counted once, its listing's price left
// out, in every view it touches, also in views read before the write.
TEST(ViewTotalAfterAWrite, ASaleAddedByAnotherProgramIsCountedOnceOnTheWayBackToTheView)
{
    ShownBook shown;
    test::TempBook& book = shown.book;
    const auto total = [&](const char* status) {
        shown.views->Auction_status_lst_Click(QString::fromLatin1(status));
        return shown.ctx.status_bar.total();
    };
    EXPECT_EQ(total("All Auctions"), QStringLiteral("Total: 87.50"));
    EXPECT_EQ(total("Auctions in Progress"), QStringLiteral("Total: 25.00"));

    {
        auto other = db::Database::open_existing(book.path());
        other.execute(QStringLiteral("INSERT INTO seller (item, username, site, auction_type, transactionid, Title, quantity, "
                                     "quantity_sold, Price, Completed, Trans_comp, pending, template, email, \"End\") "
                                     "SELECT item, username, site, auction_type, 7001, Title, 1, 1, 270000, 1, 0, 0, 0, "
                                     "'hal@example.com', \"End\" FROM seller WHERE item = '270100'"));
    }
    EXPECT_EQ(total("All Auctions"), QStringLiteral("Total: 89.50"));
    EXPECT_EQ(total("Auctions in Progress"), QStringLiteral("Total: $0.00"));
}

namespace {

// Every command that writes sale rows, then every view of the account: its
// total is the one counted from the rows, each sale once (a listing row
// whose item and account have sale rows left out), and no row's has_sales
// mark is wrong.
struct SaleWrite {
    const char* name;
    std::function<void(test::TempBook&, views::AuctionViews&)> write;
};

sellerimport::SaleTransaction mug_sale(qint64 transaction_id)
{
    sellerimport::SaleTransaction t;
    t.item = QStringLiteral("270200");
    t.title = QString::fromLatin1(mug_title);
    t.start = QDateTime(QDate(2026, 12, 1), QTime(18, 0));
    t.end = QDateTime(QDate(2026, 12, 30), QTime(18, 0));
    t.listing_type = QStringLiteral("9");
    t.price = core::Money::from_cents(1000);
    t.transaction_id = transaction_id;
    t.quantity = 1;
    t.buyer_email = QStringLiteral("ines.obradovic@example.com");
    t.buyer_id = QStringLiteral("ines_o");
    t.buyer_name = QStringLiteral("Ines Obradovic");
    t.street1 = QStringLiteral("Flat 4, Harbour View");
    t.street2 = QStringLiteral("17 Quay Street");
    t.city = QStringLiteral("Whitby");
    t.state = QStringLiteral("North Yorkshire");
    t.postal_code = QStringLiteral("YO21 1DH");
    t.country = QStringLiteral("GB");
    return t;
}

// A sale of the teapot listing, as a fixed-price listing ("9") or an auction ("1") gives it.
sellerimport::SaleTransaction teapot_sale(qint64 transaction_id, const char* listing_type)
{
    sellerimport::SaleTransaction t = mug_sale(transaction_id);
    t.item = QStringLiteral("270100");
    t.title = QStringLiteral("Victorian silver-plated teapot with ebony handle, Walker & Hall, Sheffield c.1890");
    t.listing_type = QString::fromLatin1(listing_type);
    return t;
}

void import_sale(test::TempBook& book, const sellerimport::SaleTransaction& t)
{
    sellerimport::SaleRowWriter writer(book.db(), QStringLiteral("harbourfinds"), QStringLiteral("eBay"), book.clock.now());
    db::Transaction tx(book.db());
    writer.write(t);
    tx.commit();
}

// Makes the row of this item and transaction id current in the view of every auction.
void choose(views::AuctionViews& views, const QString& item, qint64 transaction_id)
{
    views.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    db::DataControl& dc = views.seller();
    for (qint64 i = 0; i < dc.record_count(); ++i) {
        const db::Record& r = dc.row(i);
        if (r.value(QStringLiteral("item")).toString() == item && r.value(QStringLiteral("transactionid")).toLongLong() == transaction_id) {
            views.move_to_row(core::ViewTable::seller, i);
            return;
        }
    }
    FAIL() << "no row " << item.toStdString() << " " << transaction_id;
}

void delete_row(test::TempBook& book, views::AuctionViews& views, const QString& item, qint64 transaction_id)
{
    choose(views, item, transaction_id);
    const views::HousekeepingHooks hooks;
    views::AuctionDelete(book.context(), hooks).delete_auction();
}

void edit_row(views::AuctionViews& views, const QString& item, qint64 transaction_id, const QString& field, const QVariant& value)
{
    choose(views, item, transaction_id);
    views.seller().set_value(field, value);
    views.save_data_changed();
}

const SaleWrite sale_writes[] = {
    {"ImportAddsASaleOfTheMugs", [](auto& book, auto&) { import_sale(book, mug_sale(5003)); }},
    {"ImportAddsTheFirstSaleOfAListing", [](auto& book, auto&) { import_sale(book, teapot_sale(8001, "9")); }},
    {"ImportWritesAnAuctionsSaleOntoItsListingRow", [](auto& book, auto&) { import_sale(book, teapot_sale(8002, "1")); }},
    {"DeleteOneSale", [](auto& book, auto& views) { delete_row(book, views, QStringLiteral("270200"), 5001); }},
    {"DeleteBothSales",
     [](auto& book, auto& views) {
         delete_row(book, views, QStringLiteral("270200"), 5001);
         delete_row(book, views, QStringLiteral("270200"), 5002);
     }},
    {"DeleteTheListingRow", [](auto& book, auto& views) { delete_row(book, views, QStringLiteral("270200"), 0); }},
    {"PurgeCompletedAuctions",
     [](auto& book, auto&) {
         book.db().execute(QStringLiteral("UPDATE seller SET Trans_comp = 1 WHERE transactionid = 5001"));
         views::PurgeCommands(book.context()).run(views::Purge::purge_complete_1_mnu);
     }},
    {"EditASalesTransactionIdToNone",
     [](auto&, auto& views) {
         edit_row(views, QStringLiteral("270200"), 5001, QStringLiteral("transactionid"), 0);
         edit_row(views, QStringLiteral("270200"), 5002, QStringLiteral("transactionid"), QVariant());
     }},
    {"EditASalesItemToAnotherListing",
     [](auto&, auto& views) {
         edit_row(views, QStringLiteral("270200"), 5001, QStringLiteral("item"), QStringLiteral("270100"));
         edit_row(views, QStringLiteral("270200"), 5002, QStringLiteral("item"), QStringLiteral("270100"));
     }},
    {"EditAListingRowIntoASale",
     [](auto&, auto& views) { edit_row(views, QStringLiteral("270100"), 0, QStringLiteral("transactionid"), 9001); }},
    {"MoveASaleToTheOtherAccount",
     [](auto& book, auto&) {
         book.db().execute(QStringLiteral("UPDATE seller SET username = 'harbourfinds' WHERE transactionid = 6001"));
     }},
    {"AnotherProgramAddsAListingRowOfASoldItem",
     [](auto& book, auto&) {
         auto other = db::Database::open_existing(book.path());
         other.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Price, Completed, Trans_comp, pending, "
                                      "template) VALUES ('270200', 'HARBOURFINDS', 'eBay', Null, 90000, 0, 0, 0, 0)"));
     }},
    {"AnotherProgramWritesTheMarkItself",
     [](auto& book, auto&) {
         auto other = db::Database::open_existing(book.path());
         other.execute(QStringLiteral("UPDATE seller SET has_sales = 1 - has_sales, Comments = 'checked'"));
     }},
};

class TotalAfterEveryWrite : public ::testing::TestWithParam<SaleWrite> {};

// The total of a view counted from its rows.
QString counted_total(db::Database& db, const db::SqlCondition& where, const QLocale& locale)
{
    std::set<std::pair<QString, QString>> sold;
    for (const db::Record& r : db.rows(QStringLiteral("SELECT item, username FROM seller WHERE transactionid <> 0")))
        sold.insert({r.value_at(0).toString().toLower(), r.value_at(1).toString().toLower()});
    qint64 units = 0;
    int counted = 0;
    for (const db::Record& r : db.rows(QStringLiteral("SELECT item, username, IFNULL(transactionid, 0), Price FROM seller WHERE ") + where.sql,
                                       where.values)) {
        const bool listing = r.value_at(2).toLongLong() == 0;
        if (!(listing && sold.contains({r.value_at(0).toString().toLower(), r.value_at(1).toString().toLower()}))) {
            units += r.value_at(3).toLongLong();
            ++counted;
        }
    }
    // The rows name no site: their total shows no sign; no row, the regional form.
    const core::Money sum = core::Money::from_units(units);
    return QStringLiteral("Total: ") + (counted ? sum.to_number_string(locale) : sum.to_currency_string(locale));
}

}

TEST_P(TotalAfterEveryWrite, CountsEachSaleOnceInEveryView)
{
    ShownBook shown;
    test::TempBook& book = shown.book;
    core::AppContext& ctx = shown.ctx;
    views::AuctionViews& views = *shown.views;
    // Every view read once before the write, as a user switching about would.
    for (const QString& status : views::status_entries(core::ViewTable::seller))
        views.Auction_status_lst_Click(status);

    const auto rows = [&] {
        return book.db()
            .scalar(QStringLiteral("SELECT group_concat(r, ' ') FROM (SELECT quote(item) || quote(username) || quote(transactionid) || "
                                   "quote(Price) || quote(Comments) || quote(email) AS r FROM seller ORDER BY rowid)"))
            .toString();
    };
    const QString before = rows();

    GetParam().write(book, views);

    ASSERT_NE(rows(), before) << "the command wrote nothing";
    EXPECT_EQ(book.db()
                  .scalar(QStringLiteral("SELECT count(*) FROM seller WHERE has_sales IS NOT (IFNULL(transactionid, 0) = 0 AND EXISTS "
                                         "(SELECT 1 FROM seller AS sale WHERE sale.item = seller.item AND sale.username = seller.username "
                                         "AND sale.transactionid <> 0))"))
                  .toInt(),
              0);
    for (const QString& status : views::status_entries(core::ViewTable::seller)) {
        views.Auction_status_lst_Click(status);
        const auto where = views::status_condition(core::ViewTable::seller, status, ctx.selection.userid, ctx.selection.site);
        EXPECT_EQ(ctx.status_bar.total(), counted_total(book.db(), *where, ctx.locale)) << status.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(SaleWrites, TotalAfterEveryWrite, ::testing::ValuesIn(sale_writes),
                         [](const auto& info) { return std::string(info.param.name); });

// Each view's count and total come from one index of its fields alone, the
// has_sales mark included, never from the table's rows.
TEST(ViewTotalPlan, EveryStatusViewIsSummedFromACoveringIndex)
{
    test::TempBook book;
    for (const QString& status : views::status_entries(core::ViewTable::seller)) {
        const auto where = views::status_condition(core::ViewTable::seller, status, QStringLiteral("harbourfinds"), QStringLiteral("eBay"));
        QString plan;
        for (const db::Record& r : book.db().rows(QStringLiteral("EXPLAIN QUERY PLAN SELECT count(*), SUM(Price) FILTER (WHERE has_sales = 0) "
                                                                 "FROM seller WHERE ") + where->sql,
                                                  where->values))
            plan += r.value(QStringLiteral("detail")).toString() + QLatin1Char('\n');
        EXPECT_TRUE(plan.contains(QLatin1String("USING COVERING INDEX"))) << status.toStdString() << ": " << plan.toStdString();
        EXPECT_FALSE(plan.contains(QLatin1String("SCAN seller\n"))) << status.toStdString() << ": " << plan.toStdString();
    }
}

// The Total over sales of two currencies says so, in every road that shows
// it again (a view chosen, a write to the book), without a currency's
// sign; over one currency (eBay Germany and eBay France) it is shown in that
// currency. Rows of a site the book does not know count as a currency of
// their own. The mug listing's own row, which the Total
// leaves out, counts no currency; a book that knows no site shows the
// regional form.
TEST(ViewTotalCurrencies, AreSaidWhenTheRowsHoldMoreThanOne)
{
    struct Case {
        const char* name;
        QVariant teapot_site, candlesticks_listed_on, mug_listing_site, mug_sales_site;
        const char* total;
    };
    const Case cases[] = {
        {"eBay US and eBay Germany", 0, 77, QVariant(), 71, "Total: 87.50 (several currencies)"},
        {"eBay US, listed by the program on eBay UK", 0, 3, QVariant(), 71, "Total: 87.50 (several currencies)"},
        {"eBay Germany and eBay France", 77, 71, QVariant(), 71, "Total: €87.50"},
        {"one site known, another not: a currency of its own", 77, QVariant(), QVariant(), 71, "Total: 87.50 (several currencies)"},
        {"the listing row left out of the Total", 77, 71, 0, 71, "Total: €87.50"},
        {"eBay UK alone", 3, 3, QVariant(), 3, "Total: £87.50"},
        {"no site known", QVariant(), QVariant(), QVariant(), QVariant(), "Total: 87.50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempBook book;
        book.db().execute(QStringLiteral("DELETE FROM seller"));
        fill(book.db());
        book.db().execute(QStringLiteral("UPDATE seller SET siteid = ? WHERE item = '270100'"), {c.teapot_site});
        book.db().execute(QStringLiteral("UPDATE seller SET Bulk_list_siteid = ? WHERE item = '270300'"), {c.candlesticks_listed_on});
        book.db().execute(QStringLiteral("UPDATE seller SET siteid = ? WHERE item = '270200' AND transactionid = 0"), {c.mug_listing_site});
        book.db().execute(QStringLiteral("UPDATE seller SET siteid = ? WHERE item = '270200' AND transactionid <> 0"), {c.mug_sales_site});
        EXPECT_EQ(total_of(book.context(), QStringLiteral("All Auctions")), QString::fromUtf8(c.total));
    }
}

// A row with no amount and no site (the empty row a new book starts with,
// a listing typed without a price yet) adds no currency to the Total of
// eBay US listings: on the count's road, after a write, and in a filtered
// view read whole.
TEST(ViewTotalCurrencies, ARowWithNoAmountCountsNoCurrency)
{
    ShownBook shown;
    db::Database& db = shown.book.db();
    db.execute(QStringLiteral("UPDATE seller SET siteid = 0"));
    db.execute(QStringLiteral("INSERT INTO seller (username, site) VALUES ('harbourfinds', 'eBay')"));
    db.execute(QStringLiteral("INSERT INTO seller (username, site, Title) VALUES ('harbourfinds', 'eBay', "
                              "'Art Deco chrome table lamp, green glass shade, rewired, working order')"));
    EXPECT_EQ(total_of(shown.ctx, QStringLiteral("All Auctions")), QStringLiteral("Total: $87.50"));
    views::AuctionViews& v = *shown.views;
    v.Auction_status_lst_Click(QStringLiteral("All Auctions"));
    v.field_lst_select(QStringLiteral("Title"));
    v.compare_lst_changed(QStringLiteral("like"));
    v.Filter_value_txt_changed(QStringLiteral("a"));
    v.Apply_flt_chk_Click(true);
    EXPECT_TRUE(v.current_data_control().keeps_order());
    EXPECT_EQ(v.record_count(), 6);
    EXPECT_EQ(shown.ctx.status_bar.total(), QStringLiteral("Total: $87.50"));
}

// A view the free filter makes is read whole, its rows found by their
// condition and sorted after: its count, total, currencies and order are
// what the book says of the same rows, also in a header's order whose
// column compares without case.
TEST(ViewTotalCurrencies, OfAFilteredViewAreThoseOfItsRowsInItsOrder)
{
    struct Case {
        const char* name;
        const char* title_like;
        const char* total;
    };
    const Case cases[] = {
        {"every row", "a", "Total: 87.50 (several currencies)"},
        {"the teapot alone", "silver", "Total: $25.00"},
        {"the candlesticks alone", "brass", "Total: €42.50"},
        {"the mug sales, their listing row left out", "stoneware", "Total: €20.00"},
        {"no row", "walnut", "Total: $0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShownBook shown;
        db::Database& db = shown.book.db();
        // eBay US, a listing made by the program on eBay Germany, and the
        // mug sales of eBay Germany too, their listing row (which the Total
        // leaves out) of eBay UK; a title in lower case.
        db.execute(QStringLiteral("UPDATE seller SET siteid = 0 WHERE item = '270100'"));
        db.execute(QStringLiteral("UPDATE seller SET Bulk_list_siteid = 77 WHERE item = '270300'"));
        db.execute(QStringLiteral("UPDATE seller SET siteid = 77 WHERE item = '270200' AND transactionid <> 0"));
        db.execute(QStringLiteral("UPDATE seller SET siteid = 3 WHERE item = '270200' AND transactionid = 0"));
        db.execute(QStringLiteral("UPDATE seller SET Title = lower(Title) WHERE item = '270300'"));
        views::AuctionViews& v = *shown.views;
        v.Auction_status_lst_Click(QStringLiteral("All Auctions"));
        v.field_lst_select(QStringLiteral("Title"));
        v.compare_lst_changed(QStringLiteral("like"));
        v.Filter_value_txt_changed(QString::fromLatin1(c.title_like));
        v.Apply_flt_chk_Click(true);
        db::DataControl& dc = v.current_data_control();
        EXPECT_TRUE(dc.keeps_order());
        EXPECT_EQ(shown.ctx.status_bar.total(), QString::fromUtf8(c.total));
        const QString where = QStringLiteral(" FROM seller WHERE Title LIKE ? AND username = 'harbourfinds' AND site = 'eBay'");
        const QVariantList like{QStringLiteral("%%1%").arg(QLatin1String(c.title_like))};
        EXPECT_EQ(v.record_count(), db.scalar(QStringLiteral("SELECT count(*)") + where, like).toLongLong());
        const int title_column = [] {
            const auto columns = views::grid_columns(core::ViewTable::seller);
            for (size_t i = 0; i < columns.size(); ++i)
                if (QLatin1String(columns[i].field) == QLatin1String("Title"))
                    return int(i);
            return -1;
        }();
        for (const char* clicked : {"End", "Title", "Title"}) {
            if (QLatin1String(clicked) == QLatin1String("Title"))
                v.header_click(core::ViewTable::seller, title_column);
            ASSERT_TRUE(dc.order_sql().contains(QLatin1String(clicked))) << dc.order_sql().toStdString();
            QStringList expected, read;
            // Ties by rowid the way the order runs.
            const QString ties = dc.order_sql().endsWith(QLatin1String("DESC")) ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid");
            for (const db::Record& r : db.rows(QStringLiteral("SELECT item, Title") + where + QLatin1Char(' ') + dc.order_sql() + ties, like))
                expected << r.value_at(0).toString() + QLatin1Char(' ') + r.value_at(1).toString();
            for (qint64 i = 0; i < dc.record_count(); ++i)
                read << dc.row(i)["item"].toString() + QLatin1Char(' ') + dc.row(i)["Title"].toString();
            EXPECT_EQ(read, expected) << dc.order_sql().toStdString();
            EXPECT_EQ(shown.ctx.status_bar.total(), QString::fromUtf8(c.total));
        }
    }
}

namespace {

using test::plan_of;
using test::StatementLog;

// Whether the plan reads a table's rows: a step over the table that no
// index alone serves, a row looked up by its rowid aside.
bool reads_rows(const QString& plan)
{
    for (const QString& step : plan.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if ((step.startsWith(QLatin1String("SCAN ")) || step.startsWith(QLatin1String("SEARCH ")))
            && !step.contains(QLatin1String("COVERING INDEX")) && !step.contains(QLatin1String("INTEGER PRIMARY KEY")))
            return true;
    return false;
}


}

// Where the Total's sites are read apart from the count (a view whose count
// was not read with it), they come from the index that counts the view,
// never from the table's rows, in every status view of both layouts.
TEST(ViewTotalCurrencies, AreReadFromTheViewsIndexAlone)
{
    test::TempBook book;
    struct Layout {
        core::ViewTable layout;
        const char* table;
        const char* counted;
    };
    for (const Layout& l : {Layout{core::ViewTable::seller, "seller", "has_sales = 0"}, Layout{core::ViewTable::Bidder, "Bidder", ""}}) {
        for (const QString& status : views::status_entries(l.layout)) {
            SCOPED_TRACE(QStringLiteral("%1: %2").arg(QLatin1String(l.table), status).toStdString());
            const auto where = views::status_condition(l.layout, status, QStringLiteral("harbourfinds"), QStringLiteral("eBay"));
            ASSERT_TRUE(where);
            const QString sql = views::TotalCurrencies::sites_sql(book.db(), QLatin1String(l.table), *where, QLatin1String(l.counted));
            const QString plan = plan_of(book.db(), sql);
            EXPECT_TRUE(plan.contains(QLatin1String("USING COVERING INDEX"))) << plan.toStdString();
            EXPECT_FALSE(reads_rows(plan)) << plan.toStdString();
        }
    }
}

// A view chosen in the order every start shows (End) reads its Total's
// sites in the pass that counts it, from the same index, and nowhere else;
// the note stays right on each view, in both layouts and back.
TEST(ViewTotalCurrencies, ComeWithTheCountAndNoReadOfTheirOwn)
{
    ShownBook shown;
    db::Database& db = shown.book.db();
    // eBay US and eBay Germany among the seller's rows, eBay US alone running,
    // eBay Germany alone among the sales whose transaction is in progress;
    // the buyer's two purchases in progress on eBay US and eBay UK.
    db.execute(QStringLiteral("UPDATE seller SET siteid = 0 WHERE item IN ('270100', '270300')"));
    db.execute(QStringLiteral("UPDATE seller SET siteid = 77 WHERE item = '270200'"));
    db.execute(QStringLiteral("INSERT INTO Bidder (item, username, site, siteid, Title, Price, watching, Completed, Trans_comp, \"End\") "
                              "VALUES ('380100', 'harbourfinds', 'eBay', 0, 'Walnut writing slope', 800000, 0, 1, 0, '2026-12-01 10:00:00'), "
                              "('380200', 'harbourfinds', 'eBay', 3, 'Oak barometer', 1200000, 0, 1, 0, '2026-12-02 10:00:00')"));
    views::AuctionViews& v = *shown.views;
    struct Step {
        const char* name;
        std::function<void()> pick;
        const char* total;
    };
    const Step steps[] = {
        {"All Auctions", [&] { v.Auction_status_lst_Click(QStringLiteral("All Auctions")); }, "Total: 87.50 (several currencies)"},
        {"Auctions in Progress", [&] { v.Auction_status_lst_Click(QStringLiteral("Auctions in Progress")); }, "Total: $25.00"},
        {"Auctions Ended - Transaction in Progress",
         [&] { v.Auction_status_lst_Click(QStringLiteral("Auctions Ended - Transaction in Progress")); }, "Total: €20.00"},
        {"to the buyer", [&] { v.Auction_type_lst_Click(QStringLiteral("Bidder")); }, "Total: 200.00 (several currencies)"},
        {"back to the seller", [&] { v.Auction_type_lst_Click(QStringLiteral("Seller")); }, "Total: €20.00"},
        {"All Auctions again", [&] { v.Auction_status_lst_Click(QStringLiteral("All Auctions")); }, "Total: 87.50 (several currencies)"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        StatementLog log(db);
        s.pick();
        EXPECT_EQ(shown.ctx.status_bar.total(), QString::fromUtf8(s.total));
        QStringList sites;
        for (const QString& sql : log.run)
            if (sql.contains(QLatin1String("siteid"), Qt::CaseInsensitive) && !sql.startsWith(QLatin1String("EXPLAIN")))
                sites << sql;
        // At most one read per view shown, the count's; none where the
        // view's count and Total were kept (the same rows, no write since).
        EXPECT_LE(sites.size(), 1) << sites.join(QLatin1Char('\n')).toStdString();
        for (const QString& sql : sites) {
            EXPECT_TRUE(sql.startsWith(QLatin1String("SELECT count(*)"))) << sql.toStdString();
            EXPECT_FALSE(reads_rows(plan_of(db, sql))) << sql.toStdString() << "\n" << plan_of(db, sql).toStdString();
        }
        EXPECT_EQ(v.current_data_control().keeps_order(), false);
    }
}

// In a text order (a header click on Title) the view is read whole. After a
// command's write its Total and the Total's sites come from one pass over
// the index that counts the view, and the sort reads the rowids alone, not
// every row's price and sites beside its title; the Total and its note stay
// right. Each road that writes and shows the view again.
TEST(ViewTotalCurrencies, InATextOrderComeFromTheCountsIndexNotFromTheSort)
{
    struct Road {
        const char* name;
        std::function<void(views::AuctionDelete&)> command;
        const char* item;
        // An item another program deleted before, or none.
        const char* gone;
        const char* total;
    };
    const Road roads[] = {
        {"Delete", [](views::AuctionDelete& d) { d.del_mnu_Click(); }, "270100", "", "Total: 62.50 (several currencies)"},
        {"fee reset", [](views::AuctionDelete& d) { d.remove_fees_mnu_Click(); }, "270300", "", "Total: 87.50 (several currencies)"},
        {"Delete of the last row on eBay US", [](views::AuctionDelete& d) { d.del_mnu_Click(); }, "270300", "270100", "Total: €20.00"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ShownBook shown;
        db::Database& db = shown.book.db();
        db.execute(QStringLiteral("UPDATE seller SET siteid = 0 WHERE item IN ('270100', '270300')"));
        db.execute(QStringLiteral("UPDATE seller SET siteid = 77 WHERE item = '270200'"));
        db.execute(QStringLiteral("DELETE FROM seller WHERE item = ?"), {QLatin1String(road.gone)});
        views::AuctionViews& v = *shown.views;
        v.Auction_status_lst_Click(QStringLiteral("All Auctions"));
        const auto columns = views::grid_columns(core::ViewTable::seller);
        int title = -1;
        for (size_t i = 0; i < columns.size(); ++i)
            if (QLatin1String(columns[i].field) == QLatin1String("Title"))
                title = int(i);
        ASSERT_GE(title, 0);
        v.header_click(core::ViewTable::seller, title);
        db::DataControl& dc = v.seller();
        ASSERT_TRUE(dc.keeps_order());
        qint64 row = -1;
        for (qint64 i = 0; i < dc.record_count(); ++i)
            if (dc.row(i).value(QStringLiteral("item")).toString() == QLatin1String(road.item)
                && dc.row(i).value(QStringLiteral("transactionid")).toLongLong() == 0)
                row = i;
        ASSERT_GE(row, 0);
        ASSERT_TRUE(v.move_to_row(core::ViewTable::seller, row));
        const views::HousekeepingHooks hooks;
        views::AuctionDelete commands(shown.ctx, hooks);
        StatementLog log(db);
        road.command(commands);
        EXPECT_EQ(shown.ctx.status_bar.total(), QString::fromUtf8(road.total));
        EXPECT_TRUE(dc.keeps_order());
        QStringList sites, sorts;
        for (const QString& sql : log.run) {
            if (sql.startsWith(QLatin1String("EXPLAIN")))
                continue;
            if (sql.contains(QLatin1String("siteid"), Qt::CaseInsensitive))
                sites << sql;
            if (sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive) && sql.contains(QLatin1String("Title")))
                sorts << sql;
        }
        // One pass for the Total and its sites, from the index alone.
        ASSERT_EQ(sites.size(), 1) << sites.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(sites.front().startsWith(QLatin1String("SELECT SUM("), Qt::CaseInsensitive)) << sites.front().toStdString();
        EXPECT_FALSE(reads_rows(plan_of(db, sites.front()))) << plan_of(db, sites.front()).toStdString();
        // One sort, of the rowids alone.
        ASSERT_EQ(sorts.size(), 1) << sorts.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(sorts.front().startsWith(QLatin1String("SELECT rowid FROM"))) << sorts.front().toStdString();
        EXPECT_FALSE(sorts.front().contains(QLatin1String("Price"))) << sorts.front().toStdString();
    }
}
