/*
 * Drives the Update Auctions command end to end. The fixture builds list-bar rules whose command
 * table runs the buyer-list import, so a click on the Tasks item passes through the navigation
 * rules into the import. The import asks GetMyeBayBuying for the watch, bid, lost and won lists,
 * writes Bidder rows and reports added, updated and refused counts in the status bar. Tests seed
 * the fake eBay's lists and existing rows, then check written fields, the pages requested, refused
 * entries and the saved list start time. They also check that the cursor, the writing flag and the
 * error flags are reset after both success and failure.
 */
#include "buyer_fixture.h"
#include "buyerimport/buying_list_import.h"
#include "core/settings_store.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_window.h"
#include "support/page_window.h"

#include <QApplication>

using namespace gavelry;
using fake_ebay::ItemSpec;

namespace {

using test::PageWindow;

class UpdateAuctions : public test::BuyerTest {
protected:
    // Fills the list bar with its icons before any test clicks an item.
    UpdateAuctions() { rules.add_remove_listbar_icons(); }

    navigation::ListBarCommands commands()
    {
        navigation::ListBarCommands c;
        // Only this command is set, so a click that reaches the import proves that the rules
        // routed it here.
        c.import_biddingwatchinglist_API = [this] { run(); };
        return c;
    }
    void run()
    {
        // The callback moves the page window to the list page; the first test checks that it ran.
        buyerimport::import_biddingwatchinglist_API(ctx(), credentials, [this] { window.page = navigation::list_page; });
    }
    // Buyer layout, "Tasks" group, item 2: "Update Auctions".
    void click() { rules.ctListBar1_ItemClick(1, 2); }

    QString starttime() const
    {
        // "<absent>" stands for an unset setting, so tests can tell "never saved" from a saved
        // value.
        return book.settings.contains(core::setting::bidderlist_starttime, QStringLiteral("pinecrest_buys"))
                   ? book.settings.get(core::setting::bidderlist_starttime, QStringLiteral("pinecrest_buys"))
                   : QStringLiteral("<absent>");
    }

    PageWindow window;
    navigation::ListBar bar;
    // Declared after window and bar, so members initialise in that order and the rules receive
    // both already built.
    navigation::ListBarRules rules{ctx(), window, bar, commands()};
};

TEST_F(UpdateAuctions, TheFourListsAddAndUpdateRowsAndTheBarShowsTheTotal)
{
    // 73510 is listed on both the watch and bid lists: the watch entry adds its row and the bid
    // entry then updates that same row.
    add_to_list("WatchList", list_item({.item_id = "73510", .end_time = test::in_two_days}));
    // An item with no number and a won entry with no Item are the two broken entries that must
    // write nothing.
    add_to_list("WatchList", "<Item><Title>No number</Title></Item>");
    add_to_list("BidList", list_item({.item_id = "73510", .end_time = test::in_two_days, .current_price = "30.00", .bid_count = 3},
                                     bidding("1", "41.00")));
    add_to_list("BidList", list_item({.item_id = "73522", .end_time = test::in_two_days, .current_price = "12.00", .bid_count = 2},
                                     bidding("0", "")));
    add_to_list("LostList", list_item({.item_id = "73530", .end_time = test::in_two_days, .current_price = "25.00", .bid_count = 5},
                                      bidding("", "22.50")));
    add_to_list("WonList", won_entry(list_item({.item_id = "73540", .end_time = "2026-12-10T12:00:00.000Z",
                                                .current_price = "18.00", .bid_count = 4})));
    add_to_list("WonList", "<OrderTransaction><Transaction><TransactionID>5</TransactionID></Transaction></OrderTransaction>");
    // 73530 and 73540 already have rows, so their list entries update rather than add. Added:
    // 73510 and 73522, giving 2. Updated: 73510 again, 73530 and 73540, giving 3.
    add_row(QStringLiteral("item, username, site, activelist, Completed, Title"),
            {"73530", "pinecrest_buys", "eBay", 1, 0, "Tin robot"});
    add_row(QStringLiteral("item, username, site, Trans_comp, Seller_email, Completed, Title"),
            {"73540", "pinecrest_buys", "eBay", 1, "", 0, "Clockwork mouse"});
    const qint64 rows_before = bidder_rows();
    ctx().from_date_string = QStringLiteral("2026-12-01 00:00:00");

    click();

    ASSERT_EQ(sent("GetMyeBayBuying").size(), 1u);
    EXPECT_TRUE(shown().empty());
    // The bid entry wins over the watch entry: watching is 0 and Id is the buyer because
    // QuantityWon is 1.
    const db::Record watched = row_of("73510");
    EXPECT_EQ(watched["watching"].toInt(), 0);
    EXPECT_EQ(watched["activelist"].toInt(), 1);
    EXPECT_EQ(watched["Id"].toString(), QStringLiteral("pinecrest_buys"));
    EXPECT_EQ(core::Money::from_db(watched["maxbid"]), core::Money());
    EXPECT_EQ(watched["Trans_comp"].toInt(), 0);
    EXPECT_EQ(watched["Completed"].toInt(), 0);
    // eBay's end time is stored as the book's "yyyy-MM-dd hh:mm:ss" text.
    EXPECT_EQ(watched["End"].toString(), QStringLiteral("2026-12-14 12:00:00"));

    // A bid with QuantityWon 0 gives "Not Winning", and an unknown seller is stored as a single
    // space.
    EXPECT_EQ(row_of("73522")["Id"].toString(), QStringLiteral("Not Winning"));
    EXPECT_EQ(row_of("73522")["Seller_id"].toString(), QStringLiteral(" "));

    const db::Record lost = row_of("73530");
    // MaxBid "22.50" is kept as 2250 cents.
    EXPECT_EQ(core::Money::from_db(lost["maxbid"]), core::Money::from_cents(2250));
    EXPECT_EQ(lost["activelist"].toInt(), 1);
    EXPECT_EQ(lost["Trans_comp"].toInt(), 1);
    EXPECT_EQ(lost["Completed"].toInt(), 1);
    EXPECT_EQ(lost["Id"].toString(), QStringLiteral("Use GET DETAILS for high bidder"));

    const db::Record won = row_of("73540");
    EXPECT_EQ(won["Id"].toString(), QStringLiteral("pinecrest_buys"));
    EXPECT_EQ(won["Reserve_met"].toInt(), 1);
    EXPECT_EQ(won["Completed"].toInt(), 1);
    EXPECT_EQ(won["Trans_comp"].toInt(), 1);
    // A won row gets placeholder texts for the seller and leaves maxbid Null.
    EXPECT_EQ(won["Seller_id"].toString(), QStringLiteral("Use GET DETAILS for Seller"));
    EXPECT_TRUE(won["maxbid"].isNull());

    // The two broken entries wrote nothing.
    EXPECT_EQ(bidder_rows(), rows_before + 2);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  2 Auctions Added.  3 Auctions Updated."));
    EXPECT_TRUE(book.status_bar.total().startsWith(QStringLiteral("Total: ")));
    // The total is the sum of the four current prices, 30 + 12 + 25 + 18 = 85.
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: $85.00"));
    // A successful run saves the from-date as this account's start time for the next run.
    EXPECT_EQ(starttime(), QStringLiteral("2026-12-01 00:00:00"));
    EXPECT_EQ(window.page, navigation::list_page);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctx().import_writing_flag);
}

TEST_F(UpdateAuctions, AWatchedItemEndsByEbaysClock)
{
    struct Case {
        const char* name;
        int hour_offset;
        int finished;
    };
    // The item ends at 11:30 and the book's clock is 12:00. With offset 0 it has ended. With
    // offset -1 the clock is moved back an hour, to 11:00, and the item still runs.
    const Case cases[] = {{"an hour behind eBay's clock it still runs", -1, 0}, {"on eBay's clock it has ended", 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the table and the fake lists are cleared, so each case adds its row afresh.
        book.db().execute(QStringLiteral("DELETE FROM Bidder"));
        production.edit([](fake_ebay::State& s) { s.buyer_lists.clear(); });
        add_to_list("WatchList", list_item({.item_id = "73550", .end_time = "2026-12-12T11:30:00.000Z"}));
        set_hour_offset(c.hour_offset);
        run();
        const db::Record r = row_of("73550");
        EXPECT_EQ(r["Trans_comp"].toInt(), c.finished);
        EXPECT_EQ(r["Completed"].toInt(), c.finished);
        // watching stays 1 either way; only the finished flags follow the clock.
        EXPECT_EQ(r["watching"].toInt(), 1);
    }
}

TEST_F(UpdateAuctions, FinishedRowsAreLeftAloneAndCountedNowhere)
{
    add_to_list("LostList", list_item({.item_id = "73560", .end_time = test::in_two_days}, bidding("", "5.00")));
    add_to_list("WonList", won_entry(list_item({.item_id = "73570", .end_time = test::in_two_days})));
    // 73560 is already Completed. 73570 is not completed but has a seller email, and the test
    // expects it to be skipped as well. An empty Seller_email, as on 73540 in the first test, did
    // not stop an update.
    add_row(QStringLiteral("item, username, site, Completed, Title, Id"), {"73560", "pinecrest_buys", "eBay", 1, "Kept", "Not Winning"});
    add_row(QStringLiteral("item, username, site, Completed, Title, Seller_email"),
            {"73570", "pinecrest_buys", "eBay", 0, "Kept too", "seller@example.com"});
    // Another account's row and a copy are not this account's row of the item.
    add_row(QStringLiteral("item, username, site, Title"), {"73570", "someone_else", "eBay", "Theirs"});

    run();

    EXPECT_EQ(row_of("73560")["Title"].toString(), QStringLiteral("Kept"));
    EXPECT_EQ(row_of("73560")["Id"].toString(), QStringLiteral("Not Winning"));
    const auto won = rows_of("73570");
    ASSERT_EQ(won.size(), 2u);
    EXPECT_EQ(won[0]["Title"].toString(), QStringLiteral("Kept too"));
    EXPECT_EQ(won[1]["Title"].toString(), QStringLiteral("Theirs"));
    // Skipped rows count as neither added nor updated.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  0 Auctions Updated."));
}

// An entry with a value eBay could never send is refused and named; the rest
// of the lists is imported, and a runaway title is cut.
TEST_F(UpdateAuctions, AnEntryWithImpossibleValuesIsRefusedAndTheRestImported)
{
    // The title carries a control character and 5000 extra characters. The stored title loses the
    // control character and is cut to 800 characters.
    add_to_list("WatchList", list_item({.item_id = "73580", .title = "Tin\x01 robot, clockwork " + std::string(5000, 'x'),
                                        .end_time = test::in_two_days}));
    // A negative current price and a 23-digit ItemID, more than 19 digits, are refused. The box
    // names both refused items in list order, and the valid watch entry is still added.
    add_to_list("BidList", list_item({.item_id = "73581", .end_time = test::in_two_days, .current_price = "-30.00", .bid_count = 3},
                                     bidding("1", "41.00")));
    add_to_list("LostList", list_item({.item_id = "99999999999999999999999", .end_time = test::in_two_days}, bidding("", "5.00")));

    run();

    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated.  2 Auctions Refused."));
    const QString title = row_of("73580")["Title"].toString();
    EXPECT_EQ(title.size(), 800);
    EXPECT_TRUE(title.startsWith(QStringLiteral("Tin robot, clockwork xxx"))) << title.left(30).toStdString();
    EXPECT_TRUE(rows_of("73581").empty());
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                                              "\nItem Number 73581: SellingStatus/CurrentPrice is below 0"
                                              "\nItem Number 99999999999999999999999: ItemID is not eBay's number of at most 19 digits"));
}

TEST_F(UpdateAuctions, EveryPageOfEachListIsRead)
{
    // 201 watched items take exactly two GetMyeBayBuying requests.
    for (int i = 0; i < 201; ++i)
        add_to_list("WatchList", list_item({.item_id = std::to_string(80000 + i), .end_time = test::in_two_days}));
    add_to_list("BidList", list_item({.item_id = "73522", .end_time = test::in_two_days}, bidding("0", "")));

    run();

    const auto requests = sent("GetMyeBayBuying");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body_value("//WatchList/Pagination/PageNumber"), "1");
    EXPECT_EQ(requests[0].body_value("//BidList/Include"), "true");
    EXPECT_EQ(requests[1].body_value("//WatchList/Pagination/PageNumber"), "2");
    // The second request asks only for the next watch-list page; the bid list is not requested
    // again.
    EXPECT_EQ(requests[1].body_value("//BidList/Include"), "false");
    EXPECT_EQ(requests[1].body_value("//DetailLevel"), "ReturnAll");
    // 201 watched rows plus one bid row, so 202.
    EXPECT_EQ(bidder_rows(), 202);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  202 Auctions Added.  0 Auctions Updated."));
}

// A failed run says so, writes nothing and keeps the stored start.
TEST_F(UpdateAuctions, FailuresShowTheirBoxesAndChangeNothing)
{
    struct Case {
        const char* name;
        std::function<void(UpdateAuctions&)> arrange;
        std::vector<QString> titles;
    };
    const std::vector<Case> cases = {
        {"closed port",
         [](UpdateAuctions& t) {
             // Port 9 on the local host is expected to refuse the connection.
             t.book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:9/ws/api.dll"));
         },
         {"eBay Call Failed"}},
        {"eBay error reply",
         [](UpdateAuctions& t) {
             t.production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetMyeBayBuying", .error_code = "931",
                                .short_message = "Auth token is invalid.", .long_message = "Validation failed."});
         },
         {"Error 931"}},
        {"second page lost",
         [](UpdateAuctions& t) {
             for (int i = 0; i < 201; ++i)
                 t.add_to_list("WatchList", list_item({.item_id = std::to_string(90000 + i), .end_time = test::in_two_days}));
             // after = 1 lets page one succeed and fails page two; the rows of page one must not
             // be written either.
             t.production.fail({.mode = fake_ebay::FailureMode::Http500, .call = "GetMyeBayBuying", .after = 1});
         },
         // The server answered: its one box says so, not that the computer may be offline.
         {"eBay Call Failed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets lists, failures, the endpoint the closed-port case changes, the stored
        // start time and the recorded boxes.
        production.edit([](fake_ebay::State& s) { s.buyer_lists.clear(); });
        production.clear_failures();
        book.settings.set(ebayapi::setting::production_endpoint, QString::fromStdString(production.endpoint()));
        book.settings.set(core::setting::bidderlist_starttime, QStringLiteral("2026-11-01 00:00:00"), QStringLiteral("pinecrest_buys"));
        shown().clear();
        add_to_list("WatchList", list_item({.item_id = "73510", .end_time = test::in_two_days}));
        c.arrange(*this);
        // The from-date differs from the stored start, so an unchanged setting shows that the
        // failed run saved nothing.
        ctx().from_date_string = QStringLiteral("2026-12-01 00:00:00");
        const qint64 before = bidder_rows();

        click();

        ASSERT_EQ(shown().size(), c.titles.size());
        for (size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(shown()[i].title, c.titles[i]);
        EXPECT_EQ(bidder_rows(), before);
        EXPECT_EQ(starttime(), QStringLiteral("2026-11-01 00:00:00"));
        // A failed run reports "Stopped" with zero counts.
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
        EXPECT_FALSE(ctx().signin_page_request);
        EXPECT_FALSE(ctx().ebay_error_flag);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(ctx().import_writing_flag);
    }
}

}
