/*
 * Tests the buyer "Get Auction Details" command, which fetches the item of the current Bidder row
 * from the fake eBay server and updates that row. The fixture stores one Dutch item with a seller
 * on the server and adds two Bidder rows, one marked as contacted, then refreshes the view. Each
 * test moves the cursor to a row, runs the import, and then checks the stored row, the status bar
 * text, any boxes shown, the view position and the wait cursor. A contacted row keeps its contact
 * fields, an unreadable reply value refuses the update, and two rows of one item block the write.
 */
#include "buyer_fixture.h"
#include "buyerimport/bidder_item_import.h"
#include "views/purge_commands.h"

#include <QApplication>

using namespace gavelry;

namespace {

// Buyer "Get Auction Details" on the current row.
class GetAuctionDetails : public test::BuyerTest {
protected:
    // The Seller element is spliced in just before the closing </Item>, since the item builder
    // here takes no seller fields.
    GetAuctionDetails()
    {
        std::string item = fake_ebay::item_xml({.item_id = "73522", .title = "Clockwork train", .listing_type = "Dutch",
                                                .end_time = test::in_two_days, .current_price = "15.00", .quantity = 5,
                                                .bid_count = 7, .category_name = "Clockwork", .description = "Wind-up"});
        item.insert(item.rfind("</Item>"), "<Seller><UserID>oldtoys_uk</UserID><Email>shop@oldtoys.example</Email></Seller>");
        production.edit([&](fake_ebay::State& s) { s.items.push_back(fake_ebay::stored_item(item)); });
        other = add_row(QStringLiteral("item, username, site, Title, \"End\""),
                        {"73599", "pinecrest_buys", "eBay", "Another", "2026-12-13 10:00:00"});
        // The contacted row starts with its own seller, bidder, price and lastupdated, so a test
        // can tell kept values from fetched ones.
        row = add_row(QStringLiteral("item, username, site, Contact, Reserve_met, Title, Seller_id, Seller_email, Id, email, "
                                     "Price, lastupdated, \"End\""),
                      {"73522", "pinecrest_buys", "eBay", 1, 1, "Old title", "kept_seller", "kept@example.com", "kept_bidder",
                       "bidder@example.com", 4200, "2026-12-01 08:00:00", "2026-12-14 12:00:00"});
        // Rebuilds the Bidder view so the new rows are in it before stand_on looks for them.
        views.auction_filter();
    }

    // ASSERT_TRUE inside a void helper ends only this helper, not the calling test.
    void stand_on(qint64 rowid) { ASSERT_TRUE(views.Bidder().move_to_rowid(rowid)); }
    void run() { buyerimport::import_bidder_getitem_API(ctx(), credentials); }
    db::Record stored(qint64 rowid)
    {
        return book.db().rows(QStringLiteral("SELECT rowid, * FROM Bidder WHERE rowid = ?"), {rowid}).front();
    }

    qint64 other = 0;
    qint64 row = 0;
};

TEST_F(GetAuctionDetails, AContactedRowKeepsItsSixFieldsAndGetsTheRest)
{
    stand_on(row);
    // The view's WHERE is kept so the test can show the import left the filter alone.
    const QString view_before = views.Bidder().where().sql;
    run();

    EXPECT_EQ(sent("GetItem").at(0).body_value("//ItemID"), "73522");
    const db::Record r = stored(row);
    EXPECT_EQ(r["No_bids"].toInt(), 7);
    EXPECT_EQ(r["category"].toString(), QStringLiteral("Clockwork-"));
    // A listing type of Dutch is stored as auction type "2".
    EXPECT_EQ(r["auction_type"].toString(), QStringLiteral("2"));
    EXPECT_EQ(r["Title"].toString(), QStringLiteral("Clockwork train"));
    EXPECT_EQ(r["Description1"].toString(), QStringLiteral("Wind-up"));
    // eBay says the reserve is not met; it was met once, so it stays so.
    EXPECT_EQ(r["Reserve_met"].toInt(), 1);
    EXPECT_EQ(r["Seller_id"].toString(), QStringLiteral("kept_seller"));
    EXPECT_EQ(r["Seller_email"].toString(), QStringLiteral("kept@example.com"));
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("kept_bidder"));
    EXPECT_EQ(r["email"].toString(), QStringLiteral("bidder@example.com"));
    // The stored 4200 units read back as 42 cents, the row's own price, not the item's 15.00.
    EXPECT_EQ(core::Money::from_db(r["Price"]), core::Money::from_cents(42));
    EXPECT_EQ(r["lastupdated"].toString(), QStringLiteral("2026-12-01 08:00:00"));
    // The item ends two days later, so the row stays not completed.
    EXPECT_EQ(r["Completed"].toInt(), 0);

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
    // The same view, on the refreshed item.
    EXPECT_EQ(views.Bidder().where().sql, view_before);
    EXPECT_EQ(views.Bidder().record_count(), 2);
    EXPECT_EQ(views.Bidder().rowid_at(views.Bidder().current_index()), row);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Both the wait cursor and the writing flag must be cleared once the import returns.
    EXPECT_FALSE(ctx().import_writing_flag);
}

// An end eBay gives as no time refuses the refresh: the row stays as it was,
// and the status and the box say so.
TEST_F(GetAuctionDetails, AnEndThatIsNoTimeLeavesTheRowAsItWas)
{
    production.edit([](fake_ebay::State& s) {
        std::string& xml = s.items.front().xml;
        // 9 is the length of "<EndTime>", so the replacement covers exactly the text between the
        // tags.
        const auto from = xml.find("<EndTime>") + 9;
        xml.replace(from, xml.find("</EndTime>") - from, "Monday 14 December, 12:00");
    });
    stand_on(row);
    run();

    const db::Record r = stored(row);
    EXPECT_EQ(r["Title"].toString(), QStringLiteral("Old title"));
    EXPECT_EQ(r["End"].toString(), QStringLiteral("2026-12-14 12:00:00"));
    EXPECT_EQ(r["lastupdated"].toString(), QStringLiteral("2026-12-01 08:00:00"));
    // A refused item is counted on its own and is not counted as updated.
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  0 Auctions Updated.  1 Auctions Refused."));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                                              "\nItem Number 73522: ListingDetails/EndTime is no date and time the book can read"));
}

TEST_F(GetAuctionDetails, WithoutContactTheSellerAndTheDutchBidsAreWritten)
{
    // Clearing Contact lets the fetched seller and bidder values overwrite the row.
    book.db().execute(QStringLiteral("UPDATE Bidder SET Contact = 0 WHERE rowid = ?"), {row});
    views.auction_filter();
    stand_on(row);
    run();

    const db::Record r = stored(row);
    // For a Dutch auction the bid count goes into both Id and email as "7 Dutch Bids".
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("7 Dutch Bids"));
    EXPECT_EQ(r["email"].toString(), QStringLiteral("7 Dutch Bids"));
    EXPECT_EQ(r["Seller_id"].toString(), QStringLiteral("oldtoys_uk"));
    EXPECT_EQ(r["Seller_email"].toString(), QStringLiteral("shop@oldtoys.example"));
    // Dutch bids leave eBay's current price as it is.
    EXPECT_EQ(core::Money::from_db(r["Price"]), core::Money::from_cents(1500));
    // lastupdated moves to the book's current time only when the row is written.
    EXPECT_EQ(r["lastupdated"].toString(), QStringLiteral("2026-12-12 12:00:00"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
}

TEST_F(GetAuctionDetails, TwoRowsOfTheItemAreNeitherWritten)
{
    // A second row of the same item makes the target ambiguous, so the import writes to neither
    // row and counts no update.
    const qint64 second = add_row(QStringLiteral("item, username, site, Title"), {"73522", "pinecrest_buys", "eBay", "Twin"});
    views.auction_filter();
    stand_on(row);
    run();

    EXPECT_EQ(stored(row)["Title"].toString(), QStringLiteral("Old title"));
    EXPECT_EQ(stored(second)["Title"].toString(), QStringLiteral("Twin"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(views.Bidder().rowid_at(views.Bidder().current_index()), row);
}

TEST_F(GetAuctionDetails, AnEndedAuctionSomeoneElseWonIsFinished)
{
    // The end time is in the past and a high bidder other than the account is given.
    std::string item = fake_ebay::item_xml({.item_id = "73599", .end_time = "2026-12-12T11:00:00.000Z", .current_price = "20.00",
                                            .bid_count = 3, .high_bidder = "rival", .high_bidder_email = "rival@example.com"});
    item.insert(item.rfind("</Item>"), "<Seller><UserID>s</UserID></Seller>");
    production.edit([&](fake_ebay::State& s) { s.items.push_back(fake_ebay::stored_item(item)); });
    stand_on(other);
    run();

    const db::Record r = stored(other);
    EXPECT_EQ(r["Id"].toString(), QStringLiteral("rival"));
    // The auction is marked completed and its transaction closed, with the rival as the row's
    // bidder.
    EXPECT_EQ(r["Trans_comp"].toInt(), 1);
    EXPECT_EQ(r["Completed"].toInt(), 1);
}

// An ended auction with bids whose high bidder eBay does not name (a private
// auction): the row's Id is the empty text, never Null, so "Delete All
// Unsuccessful Bidder Auctions" takes it.
TEST_F(GetAuctionDetails, NoHighBidderIsTheEmptyTextThatThePurgeOfLostAuctionsTakes)
{
    std::string item = fake_ebay::item_xml({.item_id = "73599", .title = "Tinplate fire engine, Bing, c.1920, ladder complete",
                                            .end_time = "2026-12-12T11:00:00.000Z", .current_price = "20.00", .bid_count = 2});
    // Proves the item really has no HighBidder element, so an empty Id can only come from the
    // missing bidder.
    ASSERT_EQ(item.find("HighBidder"), std::string::npos);
    item.insert(item.rfind("</Item>"), "<Seller><UserID>s</UserID></Seller>");
    production.edit([&](fake_ebay::State& s) { s.items.push_back(fake_ebay::stored_item(item)); });
    book.db().execute(QStringLiteral("UPDATE Bidder SET Contact = 0 WHERE rowid = ?"), {other});
    views.auction_filter();
    stand_on(other);
    run();

    const db::Record r = stored(other);
    // Null would not be matched by the purge below, so the empty text is what the test requires.
    ASSERT_FALSE(r["Id"].isNull()) << "no high bidder is the empty text";
    EXPECT_EQ(r["Id"].toString(), QString());
    EXPECT_EQ(r["Trans_comp"].toInt(), 1);

    // The purge asks before deleting; the queued Yes lets it go ahead.
    book.prompter.answers = {core::PromptAnswer::Yes};
    views::PurgeCommands purges(ctx());
    // Exactly one row goes: the lost auction. The contacted row of the other item remains.
    EXPECT_EQ(purges.run(views::Purge::purge_unsuccess_bid_mnu), 1);
    EXPECT_TRUE(book.db().rows(QStringLiteral("SELECT rowid FROM Bidder WHERE rowid = ?"), {other}).empty());
    EXPECT_FALSE(book.db().rows(QStringLiteral("SELECT rowid FROM Bidder WHERE rowid = ?"), {row}).empty());
}

TEST_F(GetAuctionDetails, NoServerIsOneBoxAndWritesNothing)
{
    // Port 9 on the loopback address is used so that the connection fails before any request is
    // sent.
    book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:9/ws/api.dll"));
    stand_on(row);
    run();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("The call did not reach eBay: nothing was sent.\nThe server could not be reached."));
    EXPECT_EQ(stored(row)["Title"].toString(), QStringLiteral("Old title"));
    // A failed call reports "Stopped" instead of "Completed", and the row and cursor position stay
    // as they were.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(views.Bidder().rowid_at(views.Bidder().current_index()), row);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}
