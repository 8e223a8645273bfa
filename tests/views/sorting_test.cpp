#include "views_fixture.h"
#include "support/query_plan.h"

#include "platform/db/book_versions.h"
#include "views/grid_columns.h"
#include "views/status_filter.h"

#include <set>
#include <sqlite3.h>

using namespace gavelry;
using gavelry::test::ViewsTest;
using core::ViewTable;

namespace {

QStringList column_values(db::DataControl& dc, const QString& field)
{
    QStringList out;
    for (qint64 i = 0; i < dc.record_count(); ++i)
        out << dc.row(i).value(field).toString();
    return out;
}

constexpr int seller_item = 3;
constexpr int seller_ae = 5;
constexpr int seller_bn = 6;
constexpr int seller_price = 12;
constexpr int seller_rating = 15;
constexpr int buyer_seller_id = 13;

using test::plan_of;
using test::StatementLog;

// A hundred more auctions of bob99 on eBay in each table, ended or not,
// paid or not, many at the same end and price: a view of them pages from
// both ends, and its order has ties to break.
void add_a_busy_season(db::Database& db)
{
    for (const char* table : {"seller", "Bidder"})
        db.execute(QStringLiteral(
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                       "INSERT INTO %1 (item, username, site, Title, Price, \"End\", Completed, Trans_comp, Contact, Payment) "
                       "SELECT 'bob99-eBay-season' || i, 'bob99', 'eBay', 'Victorian brass carriage clock, lot ' || i, "
                       "(i % 4) * 125000 + 99900, '2026-10-0' || (1 + i % 5) || ' 20:00:00', i % 3 <> 0, i % 3 <> 0 AND i % 4 = 0, "
                       "i % 2, i % 5 = 0 FROM n")
                       .arg(QLatin1String(table)));
}

TEST_F(ViewsTest, FirstHeaderClickSortsDescendingAndEveryNextClickReverses)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    views->header_click(ViewTable::seller, seller_price);
    EXPECT_EQ(views->sort_direction(), "desc");
    EXPECT_EQ(column_values(views->seller(), "Price"),
              QStringList({"2000000000", "621439900", "150000", "99900", "20000", "10000"}));

    // Another column: the direction is shared, so this one sorts ascending.
    views->header_click(ViewTable::seller, seller_item);
    EXPECT_EQ(views->sort_direction(), "asc");
    const QStringList items = column_values(views->seller(), "item");
    QStringList sorted = items;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(items, sorted);
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 6");
    EXPECT_EQ(book.status_bar.total(), "Total: 262,171.98");
}

TEST_F(ViewsTest, YesNoColumnsSortAscendingWithTicksFirst)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    book.db().execute("UPDATE seller SET Contact = 1 WHERE item = ?", {item_of("bob99", "eBay", "unsub")});
    views->header_click(ViewTable::seller, seller_bn);  // desc: unticked first, as the old book ordered True (-1) last
    EXPECT_EQ(column_values(views->seller(), "Contact").last(), "1");
    views->header_click(ViewTable::seller, seller_bn);  // asc
    EXPECT_EQ(column_values(views->seller(), "Contact").first(), "1");
    EXPECT_EQ(views->order_clause().sql(), "ORDER BY \"Contact\" DESC");
}

TEST_F(ViewsTest, AeSortsByContactResponsePaymentThenStatusDateAscending)
{
    const auto order = views::column_sort(ViewTable::seller, seller_ae, false);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->sql(), "ORDER BY \"Contact\" DESC, \"Response\" DESC, \"Payment\" DESC, \"Status_date\" ASC");
    EXPECT_EQ(views::column_sort(ViewTable::seller, seller_ae, true)->sql(),
              "ORDER BY \"Contact\" ASC, \"Response\" ASC, \"Payment\" ASC, \"Status_date\" ASC");

    show("Seller", "bob99", "eBay", "All Auctions");
    const QString a = item_of("bob99", "eBay", "endcomp1"), b = item_of("bob99", "eBay", "endcomp2"),
                  c = item_of("bob99", "eBay", "endprog");
    book.db().execute("UPDATE seller SET Contact = 1, Status_date = '2026-11-02' WHERE item = ?", {a});
    book.db().execute("UPDATE seller SET Contact = 1, Status_date = '2026-11-01' WHERE item = ?", {b});
    book.db().execute("UPDATE seller SET Contact = 1, Response = 1 WHERE item = ?", {c});
    views->header_click(ViewTable::seller, seller_ae);  // desc
    views->header_click(ViewTable::seller, seller_ae);  // asc: ticks first
    EXPECT_EQ(column_values(views->seller(), "item").mid(0, 3), QStringList({c, b, a}));
}

TEST_F(ViewsTest, HeadersWithoutASortReverseTheDirectionButKeepTheOrder)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    const QStringList before = column_values(views->seller(), "item");
    views->header_click(ViewTable::seller, 0);
    EXPECT_EQ(views->sort_direction(), "desc");
    EXPECT_EQ(column_values(views->seller(), "item"), before);
    EXPECT_EQ(views->order_clause(), views::SortOrder::by_end_desc());
}

TEST_F(ViewsTest, ASortTheOtherTableLacksIsResetAtTheLayoutSwitch)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    views->header_click(ViewTable::seller, seller_rating);
    show("Bidder", "bob99", "eBay", "All Auctions");
    EXPECT_EQ(views->order_clause(), views::SortOrder::by_end_desc());
    EXPECT_EQ(items_shown(), QStringList({item_of("bob99", "eBay", "prog"), item_of("bob99", "eBay", "endprog"),
                                          item_of("bob99", "eBay", "endcomp")}));
    EXPECT_TRUE(book.prompter.shown.empty());

    views->header_click(ViewTable::Bidder, buyer_seller_id);
    views->Auction_type_lst_Click("Seller");
    EXPECT_EQ(views->order_clause(), views::SortOrder::by_end_desc());
    EXPECT_EQ(views->seller().record_count(), 6);
}

TEST_F(ViewsTest, ASortBothTablesKnowSurvivesTheLayoutSwitch)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    views->header_click(ViewTable::seller, seller_price);
    show("Bidder", "bob99", "eBay", "All Auctions");
    EXPECT_EQ(column_values(views->Bidder(), "Price"), QStringList({"70000", "60000", "50000"}));
}

TEST_F(ViewsTest, AHeaderClickSavesThePendingEditFirst)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    const QString item = views->seller().value("item").toString();
    views->seller().set_value("Title", "Edited before sorting");
    views->header_click(ViewTable::seller, seller_price);
    EXPECT_EQ(book.db().scalar("SELECT Title FROM seller WHERE item = ?", {item}).toString(), "Edited before sorting");
}

// The plans of the page reads (rowids with LIMIT and OFFSET) among the
// statements logged.
QStringList page_read_plans(db::Database& db, StatementLog& log)
{
    QStringList plans;
    for (const QString& sql : log.distinct())
        if (sql.startsWith(QLatin1String("SELECT rowid FROM")) && sql.endsWith(QLatin1String("LIMIT ? OFFSET ?")))
            plans << sql + QLatin1Char('\n') + plan_of(db, sql);
    return plans;
}

// The items of the view's rows in its order, the rowid breaking ties the way
// the order runs, as SQLite gives them.
QStringList items_in_order(db::Database& db, db::DataControl& dc)
{
    const QString ties = dc.order_sql().endsWith(QLatin1String("DESC")) ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid");
    QStringList items;
    for (const db::Record& r : db.rows(QStringLiteral("SELECT item FROM \"%1\" WHERE %2 %3%4").arg(dc.table(), dc.where().sql, dc.order_sql(), ties),
                                       dc.where().values))
        items << r.value_at(0).toString();
    return items;
}

// Every order an index gives, in every status view of both layouts, is read
// a page at a time from the index alone in its order, the rowid breaking
// ties the way the order runs: no page read sorts (SQLite's "TEMP B-TREE"),
// from the first page or from the view's end. An order an index gives only
// in part is read whole once instead. The orders every start shows (End),
// Price, and the buyer's AE are among those paged, both ways.
TEST_F(ViewsTest, EveryOrderAnIndexGivesIsPagedWithoutASort)
{
    add_a_busy_season(book.db());
    std::set<QString> paged;
    for (const QString& layout : {QStringLiteral("Seller"), QStringLiteral("Bidder")}) {
        const ViewTable grid = layout == QLatin1String("Seller") ? ViewTable::seller : ViewTable::Bidder;
        const auto columns = views::grid_columns(grid);
        for (const QString& status : views::status_entries(grid)) {
            for (int column = 0; column < int(columns.size()); ++column) {
                if (columns[size_t(column)].sort == views::ColumnSort::none)
                    continue;
                show(layout, "bob99", "eBay", status);
                for (int click = 0; click < 2; ++click) {
                    StatementLog log(book.db());
                    views->header_click(grid, column);
                    db::DataControl& dc = views->current_data_control();
                    const QStringList shown = items_shown();
                    if (dc.keeps_order())
                        continue;
                    const QString name = layout + QLatin1Char(' ') + status + QLatin1Char(' ')
                                         + QLatin1String(columns[size_t(column)].caption) + QLatin1Char(' ') + views->sort_direction();
                    SCOPED_TRACE(name.toStdString());
                    paged.insert(name);
                    const QStringList plans = page_read_plans(book.db(), log);
                    for (const QString& plan : plans)
                        EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
                    // From the top, and from the end for the pages in the second half
                    // (a view of more than two screens has some).
                    EXPECT_GE(plans.size(), 1);
                    if (shown.size() > 64) {
                        EXPECT_EQ(plans.size(), 2);
                    }
                    EXPECT_EQ(shown.join(QLatin1Char(' ')), items_in_order(book.db(), dc).join(QLatin1Char(' ')));
                }
            }
        }
    }
    for (const char* order : {"Seller All Auctions End desc", "Seller All Auctions End asc", "Seller All Auctions Price desc",
                              "Seller All Auctions Price asc", "Seller Auctions in Progress End desc", "Bidder All Auctions End desc",
                              "Bidder All Auctions End asc", "Bidder All Auctions AE desc", "Bidder All Auctions AE asc",
                              "Bidder Watching AE asc"})
        EXPECT_TRUE(paged.contains(QLatin1String(order))) << order;
}

// An account's templates and unsubmitted listings, more than a view reads
// whole, all ended a year before its current listings: each page of every
// status view in End order (and of those two in Price order), either way, is
// read along an index that holds that view's rows alone, so it meets none of
// the account's other rows on its way.
TEST_F(ViewsTest, EachStatusViewIsPagedAlongAnIndexOfItsOwnRows)
{
    book.db().execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
        "INSERT INTO seller (item, username, site, Title, Price, \"End\", Completed, Trans_comp, pending, template) "
        "SELECT 'bob99-draft' || i, 'bob99', 'eBay', 'Brass carriage clock with travelling case, draft ' || i, "
        "(i % 400) * 10000 + 9900, CASE WHEN i <= 3000 THEN '2025-' ELSE '2026-' END || printf('%02d', 1 + i % 12) "
        "|| '-14 10:00:00', i > 3000 AND i % 3 > 0, i > 3000 AND i % 3 = 2, i <= 3000, i <= 2500 FROM n"));
    struct Own {
        const char* status;
        const char* index;
        bool by_price;
    };
    const Own views_of_their_own[] = {
        {"Template Auctions", "seller_view_template_", true},
        {"Unsubmitted Auctions", "seller_view_unsubmitted_", true},
        {"Auctions in Progress", "seller_view_running_", false},
        {"Auctions Ended - Transaction in Progress", "seller_view_ended_", false},
        {"Auctions Ended - Transaction Completed", "seller_view_completed_", false},
    };
    const auto columns = views::grid_columns(ViewTable::seller);
    for (const Own& own : views_of_their_own) {
        const QString status = QLatin1String(own.status);
        const QString index = QLatin1String(own.index);
        for (int column = 0; column < int(columns.size()); ++column) {
            const QLatin1String field(columns[size_t(column)].field);
            if (field != QLatin1String("End") && (field != QLatin1String("Price") || !own.by_price))
                continue;
            show("Seller", "bob99", "eBay", status);
            for (int click = 0; click < 2; ++click) {
                StatementLog log(book.db());
                views->header_click(ViewTable::seller, column);
                const QStringList shown = items_shown();
                SCOPED_TRACE((status + QLatin1Char(' ') + field + QLatin1Char(' ') + views->sort_direction()).toStdString());
                const QStringList plans = page_read_plans(book.db(), log);
                for (const QString& plan : plans) {
                    EXPECT_TRUE(plan.contains(index + (field == QLatin1String("End") ? "end" : "price"))) << plan.toStdString();
                    EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << plan.toStdString();
                }
                EXPECT_GE(plans.size(), 1);
                const QStringList expected = items_in_order(book.db(), views->current_data_control());
                EXPECT_GT(expected.size(), 2048);
                EXPECT_EQ(shown, expected);
            }
        }
    }
}

}
