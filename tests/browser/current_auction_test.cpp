#include "browser/browser_page_rules.h"
#include "browser_fixture.h"
#include "views/auction_views.h"

using namespace gavelry;

namespace {

// The item comes from the views' own data controls when no link is given.
class CurrentAuctionFromViews : public ::testing::Test {
protected:
    CurrentAuctionFromViews()
    {
        book.db().execute("UPDATE setup SET Userid = 'alice'");
        book.db().execute("DELETE FROM seller");
        book.db().execute("INSERT INTO seller (item, username, site, Completed) VALUES ('1234', 'alice', 'eBay', 0)");
        book.db().execute("INSERT INTO Bidder (item, username, site, Completed) VALUES ('5678', 'alice', 'eBay', 0)");
        book.context().selection.userid = "alice";
    }

    void show_layout(const QString& layout)
    {
        views.Auction_type_lst_Click(layout);
    }

    test::TempBook book;
    views::AuctionViews views{book.context()};
    test::RecordingControls controls;
    browser::BrowserPageRules rules{book.context(), controls, {}};
};

TEST_F(CurrentAuctionFromViews, TakesTheItemOfTheLayoutShown)
{
    show_layout("Seller");
    rules.ctToolBar1_ButtonClick(5);
    show_layout("Bidder");
    rules.ctToolBar1_ButtonClick(5);

    EXPECT_EQ(controls.navigated, (QStringList{"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234",
                                               "https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=5678"}));
}

TEST_F(CurrentAuctionFromViews, AnEmptyViewOpensNothing)
{
    book.db().execute("DELETE FROM seller");
    show_layout("Seller");

    rules.ctToolBar1_ButtonClick(5);

    EXPECT_TRUE(controls.navigated.isEmpty());
    EXPECT_EQ(book.status_bar.status(), "Displaying Current Auction .... Browser View");
}

}
