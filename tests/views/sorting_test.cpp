#include "views_fixture.h"

#include "views/grid_columns.h"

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
    EXPECT_EQ(book.status_bar.total(), "Total: $262,171.98");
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

}
