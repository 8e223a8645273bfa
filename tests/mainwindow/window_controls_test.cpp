/*
 * Checks two of the main window's controls after a load. The seller navigator's next button
 * advances the seller data control's current row, and switching the auction type to Bidder swaps
 * which navigator is hidden. The field list value set by the load replaces a field picked
 * beforehand and is passed on to the free filter.
 */
#include "main_window_fixture.h"

#include "views/auction_views.h"

#include <QTest>

using namespace gavelry;
using gavelry::test::MainWindowTest;

namespace {

TEST_F(MainWindowTest, TheSellerNavigatorMovesTheCurrentRow)
{
    ctx().db_main.execute("UPDATE setup SET Userid = 'alice'");
    ctx().rs_setup.requery();
    for (const char* item : {"101", "102"})
        ctx().db_main.execute("INSERT INTO seller (item, username, site, Completed, \"End\") VALUES (?, 'alice', 'eBay', 0, '2026-12-20')",
                              {QString::fromLatin1(item)});
    auto& win = loaded();
    EXPECT_FALSE(w("db_seller_action_control")->isHidden());
    EXPECT_TRUE(w("db_bidder_action_control")->isHidden());

    db::DataControl& seller = win.auction_views().seller();
    ASSERT_EQ(seller.record_count(), 2);
    // Starting on row 0, one click of next must land on index 1 of the two inserted rows.
    win.auction_views().move_to_row(core::ViewTable::seller, 0);
    QTest::mouseClick(w("db_seller_action_control_next"), Qt::LeftButton);
    EXPECT_EQ(seller.current_index(), 1);

    win.auction_views().Auction_type_lst_Click("Bidder");
    EXPECT_TRUE(w("db_seller_action_control")->isHidden());
    EXPECT_FALSE(w("db_bidder_action_control")->isHidden());
}

TEST_F(MainWindowTest, TheLoadsFieldSelectionReachesTheFreeFilter)
{
    // A field taken earlier must give way to the one the load shows.
    window().auction_views().field_lst_select("Sale Price");
    loaded();
    EXPECT_EQ(list("field_lst").currentText(), "Title");
    EXPECT_STREQ(window().auction_views().free_filter().filter_field().field, "Title");
}

}
