/*
 * Checks the step that fetches a buyer row's eBay transaction id before feedback. The fixture
 * writes one Bidder row for item 73580 with transactionid 770001 and moves the Bidder view onto
 * it. Tests store fake sales on the fake eBay, run the import, then inspect the
 * GetItemTransactions requests, the stored and shown id, the status bar, any message boxes and the
 * override cursor.
 */
#include "buyer_fixture.h"
#include "buyerimport/bidder_transaction_id.h"

#include <QApplication>

using namespace gavelry;

namespace {

// The row starts with id 770001, so a test can tell a kept id from a newly written one.
class TransactionId : public test::BuyerTest {
protected:
    TransactionId()
    {
        production.add_items({{.item_id = "73580", .listing_type = "FixedPriceItem", .end_time = test::in_two_days}});
        // auction_type "9" is one of the types that the case table below expects to send a
        // request.
        row = add_row(QStringLiteral("item, username, site, auction_type, transactionid, Title"),
                      {"73580", "pinecrest_buys", "eBay", "9", 770001, "Tin drum"});
        // The filter reruns after the direct insert so the new row is in the view before the move.
        views.auction_filter();
        EXPECT_TRUE(views.Bidder().move_to_rowid(row));
    }

    // Each id becomes one stored sale of item 73580 bought by pinecrest_buys, appended in the
    // order given.
    void add_sales(std::initializer_list<const char*> ids)
    {
        production.edit([&](fake_ebay::State& s) {
            for (const char* id : ids)
                s.transactions.push_back(fake_ebay::stored_transaction(
                    fake_ebay::transaction_xml({.item_id = "73580", .transaction_id = id, .buyer_id = "pinecrest_buys"})));
        });
    }
    // Reads the table directly rather than the view, so the stored value and the value shown can
    // be checked separately.
    QVariant stored_id()
    {
        return book.db().scalar(QStringLiteral("SELECT transactionid FROM Bidder WHERE rowid = ?"), {row});
    }

    qint64 row = 0;
};

TEST_F(TransactionId, TheLastSaleOfTheItemGivesTheRowItsId)
{
    add_sales({"880011", "880012", "880019"});
    // eBay's clock an hour behind the machine's: the window is sent in eBay's time.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T11:00:00.000Z"; });
    buyerimport::transaction_id_before_feedback(ctx(), credentials);

    const auto requests = sent("GetItemTransactions");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body_value("//ItemID"), "73580");
    // With eBay's time at 2026-12-12T11:00, the window runs from 28 days earlier
    // (2026-11-14T11:00) to one day later (2026-12-13T11:00), both in eBay's hour rather than the
    // book's 12:00.
    EXPECT_EQ(requests[0].body_value("//ModTimeFrom"), "2026-11-14T11:00:00.000Z");
    EXPECT_EQ(requests[0].body_value("//ModTimeTo"), "2026-12-13T11:00:00.000Z");
    // The last sale, 880019, must reach both the table and the view's current row.
    EXPECT_EQ(stored_id().toLongLong(), 880019);
    EXPECT_EQ(views.Bidder().value(QStringLiteral("transactionid")).toLongLong(), 880019);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing TransactionID 880019 complete"));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The request is still sent; the status reports 0, but the earlier 770001 is not overwritten.
TEST_F(TransactionId, WithoutASaleTheRowKeepsItsId)
{
    buyerimport::transaction_id_before_feedback(ctx(), credentials);

    EXPECT_EQ(sent("GetItemTransactions").size(), 1u);
    EXPECT_EQ(stored_id().toLongLong(), 770001);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing TransactionID 0 complete"));
}

TEST_F(TransactionId, OnlyFixedPriceBuysInTheBuyerLayoutAskEbay)
{
    struct Case {
        const char* name;
        const char* layout;
        const char* type;
        size_t requests;
    };
    // Auction type "1" sends nothing, "7" and "9" send one request in the Bidder layout, and the
    // Seller layout sends nothing even for "9".
    const Case cases[] = {
        {"auction", "Bidder", "1", 0}, {"store", "Bidder", "7", 1}, {"fixed price", "Bidder", "9", 1}, {"seller layout", "Seller", "9", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears earlier cases' requests so each count covers only this case.
        production.clear_requests();
        book.db().execute(QStringLiteral("UPDATE Bidder SET auction_type = ? WHERE rowid = ?"), {c.type, row});
        ctx().selection.auction_type = c.layout;
        // The view is refreshed after the direct UPDATE and moved back onto the row before the
        // import reads it.
        views.Bidder().refresh();
        ASSERT_TRUE(views.Bidder().move_to_rowid(row));
        buyerimport::transaction_id_before_feedback(ctx(), credentials);
        EXPECT_EQ(sent("GetItemTransactions").size(), c.requests);
    }
}

TEST_F(TransactionId, AnEbayErrorShowsItsBoxAndKeepsTheId)
{
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetItemTransactions"});
    // Calls the API entry point directly rather than the before-feedback wrapper.
    buyerimport::import_bidder_transactionid_API(ctx(), credentials);

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 10007"));
    EXPECT_EQ(stored_id().toLongLong(), 770001);
    // An error run must not report completion and must not ask for the sign-in page.
    EXPECT_NE(book.status_bar.status(), QStringLiteral("Importing TransactionID 0 complete"));
    EXPECT_FALSE(ctx().signin_page_request);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}
