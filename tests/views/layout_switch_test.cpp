/*
 * Drives AuctionViews through the layout and status list clicks and checks what each click
 * rebuilds. The checks cover the status list it signals, the chosen status, the select clause, the
 * window caption, the calls recorded on the fixture window and the rows shown. Each test first
 * shows a layout, account, site and status through the fixture, then clears the recorded calls or
 * spies so that only the click under test remains. Switching between Seller and Bidder keeps a
 * status both lists offer; otherwise the status falls back to All Auctions.
 */
#include "views_fixture.h"

#include <QSignalSpy>

using namespace gavelry;
using gavelry::test::ViewsTest;
using core::ViewTable;

namespace {

TEST_F(ViewsTest, SwitchingToTheBuyerViewRebuildsListsTabsAndCaption)
{
    QSignalSpy lists(views.get(), &views::AuctionViews::status_list_changed);
    QSignalSpy shown(views.get(), &views::AuctionViews::layout_shown);
    show("Seller", "bob99", "eBay", "Template Auctions");
    // Clearing after show() leaves only the switch's own calls and signals.
    window.calls.clear();
    lists.clear();

    views->Auction_type_lst_Click("Bidder");

    EXPECT_EQ(views->select_clause(), ViewTable::Bidder);
    EXPECT_EQ(views->select_clause_text(), "Select * From bidder ");
    ASSERT_FALSE(lists.isEmpty());
    // The Bidder list has these five entries; the signal's second argument is the status picked,
    // All Auctions here because Template Auctions is not in this list.
    EXPECT_EQ(lists.first()[0].toStringList(),
              QStringList({"Auctions in Progress", "Auctions Ended - Transaction in Progress",
                           "Auctions Ended - Transaction Completed", "Watching", "All Auctions"}));
    EXPECT_EQ(lists.first()[1].toString(), "All Auctions");
    EXPECT_EQ(book.context().selection.status, "All Auctions");
    EXPECT_EQ(shown.last()[0].value<ViewTable>(), ViewTable::Bidder);
    EXPECT_EQ(window.caption, "BIDDER AUCTIONS current Database Name - " + book.folder() + "/lv.mdb");
    // Page 5 is disabled for Bidder; the switch back to Seller below records it enabled.
    EXPECT_TRUE(window.calls.contains("set_page_enabled 5 0"));
    // The first and last calls pin the order: the buttons change before anything else, and the tab
    // refresh comes last.
    EXPECT_EQ(window.calls.first(), "change_active_buttons");
    EXPECT_EQ(window.calls.last(), "tab_refresh");
    EXPECT_EQ(items_shown(), QStringList({item_of("bob99", "eBay", "prog"), item_of("bob99", "eBay", "endprog"),
                                          item_of("bob99", "eBay", "endcomp")}));
    // The three bob99 eBay Bidder rows under All Auctions add up to 18.00.
    EXPECT_EQ(book.status_bar.status(), "Records Returned: 3");
    EXPECT_EQ(book.status_bar.total(), "Total: 18.00");
}

TEST_F(ViewsTest, SwitchingBackFromWatchingEndsOnAllAuctions)
{
    show("Bidder", "bob99", "eBay", "Watching");
    window.calls.clear();
    // Watching is only in the Bidder list, so Seller falls back to All Auctions with its six-entry
    // list.
    views->Auction_type_lst_Click("Seller");
    EXPECT_EQ(book.context().selection.status, "All Auctions");
    EXPECT_EQ(views->status_entries().size(), 6);
    EXPECT_EQ(views->seller().record_count(), 6);
    EXPECT_TRUE(window.calls.contains("set_page_enabled 5 1"));
    EXPECT_EQ(window.caption, "SELLER AUCTIONS current Database Name - " + book.folder() + "/lv.mdb");
}

TEST_F(ViewsTest, AStatusBothLayoutsOfferStaysAcrossTheSwitch)
{
    show("Seller", "o'neil", "eBayUK", "Auctions Ended - Transaction Completed");
    // Transaction Completed is in both lists, so it is kept and only the Bidder row of that status
    // is shown.
    views->Auction_type_lst_Click("Bidder");
    EXPECT_EQ(book.context().selection.status, "Auctions Ended - Transaction Completed");
    EXPECT_EQ(items_shown(), QStringList({item_of("o'neil", "eBayUK", "endcomp")}));
}

TEST_F(ViewsTest, PickingTheLayoutAlreadyShownKeepsItsOwnStatusList)
{
    show("Bidder", "bob99", "eBay", "Watching");
    QSignalSpy lists(views.get(), &views::AuctionViews::status_list_changed);
    // Picking the shown layout again still signals the list, and Watching appears once rather than
    // twice.
    views->Auction_type_lst_Click("Bidder");
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_EQ(lists.first()[0].toStringList(), views->status_entries());
    EXPECT_EQ(lists.first()[0].toStringList().count("Watching"), 1);
    EXPECT_EQ(book.context().selection.status, "Watching");
    EXPECT_EQ(views->Bidder().record_count(), 2);
}

TEST_F(ViewsTest, AStatusChangeOnTheBrowserPageReturnsToTheList)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    window.page = views::browser_page;
    window.calls.clear();
    // From the browser page the status pick first returns to page 0 and then refreshes.
    views->Auction_status_lst_Click("Auctions in Progress");
    EXPECT_EQ(window.page, views::list_page);
    EXPECT_EQ(window.calls, QStringList({"set_current_page 0", "tab_refresh"}));

    window.calls.clear();
    // Already on the list page, the pick only refreshes the tab.
    views->Auction_status_lst_Click("All Auctions");
    EXPECT_EQ(window.calls, QStringList({"tab_refresh"}));
}

TEST_F(ViewsTest, AStatusOrSitePickUnticksTheFreeFilterWithoutItsReset)
{
    show("Seller", "bob99", "eBay", "All Auctions");
    // A free filter of Item like endcomp narrows the seller rows to two.
    views->field_lst_select("Item");
    views->compare_lst_changed("like");
    views->Filter_value_txt_changed("endcomp");
    views->Apply_flt_chk_Click(true);
    ASSERT_EQ(views->seller().record_count(), 2);

    QSignalSpy ticks(views.get(), &views::AuctionViews::apply_filter_shown);
    // The status pick unticks the filter and signals the unticked box, so the prog row is shown
    // although it does not match endcomp.
    views->Auction_status_lst_Click("Auctions in Progress");
    EXPECT_FALSE(views->apply_flt_chk());
    EXPECT_EQ(ticks.last()[0].toBool(), false);
    EXPECT_EQ(book.context().selection.status, "Auctions in Progress");
    EXPECT_EQ(items_shown(), QStringList({item_of("bob99", "eBay", "prog")}));

    // Ticked again without re-entering the field, comparison or value; the site pick then unticks
    // it once more.
    views->Apply_flt_chk_Click(true);
    views->site_lst_Click("eBayUK");
    EXPECT_FALSE(views->apply_flt_chk());
    EXPECT_EQ(items_shown(), QStringList({item_of("bob99", "eBayUK", "prog")}));
}

TEST_F(ViewsTest, TheBuyerBulkViewKeepsItsPendingEditsOnAStatusPick)
{
    show("Bidder", "bob99", "eBay", "All Auctions");
    // The Bidder rows are narrowed to bob99's bulk list by a hand-set where clause; the UPDATE
    // goes straight to the book, so the query is run again to pick up the one row.
    views->set_where_clause({"bulk_list = 1 AND username = ?", {"bob99"}});
    views->do_query();
    book.db().execute("UPDATE Bidder SET Bulk_list = 1 WHERE item = ?", {item_of("bob99", "eBay", "prog")});
    views->do_query();
    ASSERT_EQ(views->Bidder().record_count(), 1);
    // The edit is left pending in the data control; the status pick must not write it, so Comments
    // stays Null.
    views->Bidder().set_value("Comments", "not saved");
    views->Auction_status_lst_Click("All Auctions");
    EXPECT_TRUE(book.db().scalar("SELECT Comments FROM Bidder WHERE item = ?", {item_of("bob99", "eBay", "prog")}).isNull());
}

TEST_F(ViewsTest, TheBuyerStatusPickReformatsTheAmountPanels)
{
    show("Bidder", "bob99", "eBay", "All Auctions");
    window.calls.clear();
    // A Bidder status pick reformats the amount panels.
    views->Auction_status_lst_Click("Watching");
    EXPECT_TRUE(window.calls.contains("format_amount_panels"));
}

}
