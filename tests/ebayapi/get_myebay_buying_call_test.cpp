/*
 * Checks how the GetMyeBayBuying call turns the fake eBay's replies into buying lists. Each test
 * seeds the production fake, runs one call and inspects the optional lists and the request count.
 * A list the reply leaves out has no value, while a list sent with no items is an empty vector.
 * The last test only checks the request body builder and needs no server.
 */
#include "ebay_fixture.h"
#include "ebayapi/api_context.h"
#include "ebayapi/get_myebay_buying_call.h"

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

class MyeBayBuyingTest : public test::EbayFixture {
protected:
    // Each run builds a fresh context from the fixture's selected account and credentials, so
    // whatever was set on the fake beforehand is what the call sees.
    BuyingLists run()
    {
        const ApiContext api = prepare_api_context(ctx(), credentials);
        GetMyeBayBuyingCall call(api);
        return call.Execute();
    }
};

TEST_F(MyeBayBuyingTest, AListEbayLeftOutIsAbsentAndAnEmptyOneIsEmpty)
{
    production.edit([](fake_ebay::State& s) {
        s.buyer_lists["BidList"] = {};
        // Two entries: a transaction with an item and its quantity, and an order with only an
        // OrderID; both land in the won list, in that order.
        s.buyer_lists["WonList"] = {"<OrderTransaction><Transaction><Item><ItemID>8</ItemID><BiddingDetails><QuantityWon>1"
                                    "</QuantityWon></BiddingDetails></Item></Transaction></OrderTransaction>",
                                    "<OrderTransaction><Order><OrderID>9</OrderID></Order></OrderTransaction>"};
    });
    const BuyingLists lists = run();

    EXPECT_FALSE(lists.watch.has_value());
    EXPECT_FALSE(lists.lost.has_value());
    ASSERT_TRUE(lists.bid.has_value());
    EXPECT_TRUE(lists.bid->empty());
    ASSERT_EQ(lists.won->size(), 2u);
    EXPECT_EQ((*lists.won)[0].item.item_id, QStringLiteral("8"));
    EXPECT_EQ((*lists.won)[0].quantity_won, 1);
    // An order of several sales names no single item.
    EXPECT_FALSE((*lists.won)[1].item.item_id.has_value());
    EXPECT_EQ(lists.requests, 1);
}

TEST_F(MyeBayBuyingTest, APageThatBringsNothingEndsItsListWhateverTheCountSays)
{
    production.edit([](fake_ebay::State& s) {
        // The canned reply announces 999999 pages for the watch list but sends an empty ItemArray;
        // the single request shows the empty page ends the list.
        s.canned_replies["GetMyeBayBuying"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><GetMyeBayBuyingResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\">"
            "<Ack>Success</Ack><WatchList><ItemArray/><PaginationResult><TotalNumberOfPages>999999</TotalNumberOfPages>"
            "</PaginationResult></WatchList></GetMyeBayBuyingResponse>";
    });
    const BuyingLists lists = run();
    EXPECT_EQ(lists.requests, 1);
    ASSERT_TRUE(lists.watch.has_value());
    EXPECT_TRUE(lists.watch->empty());
}

TEST_F(MyeBayBuyingTest, TheRequestAsksForEachListByPage)
{
    // One page number per list, in watch, bid, won, lost order; zero sends Include false, any
    // other number includes the list at 200 entries per page.
    const QString elements = GetMyeBayBuyingCall::elements({2, 0, 0, 1});
    EXPECT_EQ(elements, QStringLiteral(
                            "<DetailLevel>ReturnAll</DetailLevel>"
                            "<WatchList><Include>true</Include><Pagination><EntriesPerPage>200</EntriesPerPage>"
                            "<PageNumber>2</PageNumber></Pagination></WatchList>"
                            "<BidList><Include>false</Include></BidList>"
                            "<WonList><Include>true</Include><Pagination><EntriesPerPage>200</EntriesPerPage>"
                            "<PageNumber>1</PageNumber></Pagination></WonList>"
                            "<LostList><Include>false</Include></LostList>"));
}

}
