/*
 * Drives the seller-events import against the fake eBay of the import fixture, and checks what it
 * sends, the files and settings it leaves, and the seller rows it adds or updates. A run asks
 * eBay's official time when no offset has been taken yet. From that time it builds a modification
 * window: 28 days back to one day ahead, or from the stored sellerevents_modtime stamp. It then
 * sends GetSellerEvents, logs the window and any refused items in sellereventsinput.log, saves the
 * reply as last_seller_import.xml, and stores eBay's time as the next start. Listing rows are
 * added or updated by listing-type rules, while contacted rows, sale rows, copies and values the
 * seller entered are left alone. In the failure cases shown, a box appears and the stamp stays
 * unset.
 */
#include "qstring_printer.h"
#include "core/setting_values.h"
#include "import_fixture.h"
#include "sellerimport/seller_events_import.h"
#include "support/zone_for.h"

#include <QApplication>
#include <QFile>
#include <ctime>

using namespace gavelry;
using fake_ebay::ItemSpec;

namespace {

class SellerEvents : public test::ImportTest {
protected:
    // Every run uses the fixture's one context and credentials, so state such as
    // clock_offset_taken and the stored stamp carries from run to run within a test.
    void run() { sellerimport::import_sellerevents_API(ctx(), credentials); }
};

TEST_F(SellerEvents, AFirstRunAsksForTheLast28DaysAndAddsTheChangedListings)
{
    // A listing with two bids and a high bidder, whose details become the row's buyer.
    production.add_items({{.item_id = "110000000001", .title = "Brass lamp", .current_price = "12.50", .bid_count = 2,
                           .high_bidder = "dave", .high_bidder_email = "dave@example.com", .high_bidder_feedback = 7}});
    run();

    ASSERT_EQ(sent("GetSellerEvents").size(), 1u);
    const auto request = sent("GetSellerEvents")[0];
    // Both ends sit at 11:00 UTC, the eBay time that is also stored as the stamp below. From lies
    // 28 days before it, 12 December back to 14 November, and To one day after it.
    EXPECT_EQ(request.body_value("//ModTimeFrom"), "2026-11-14T11:00:00.000Z");
    EXPECT_EQ(request.body_value("//ModTimeTo"), "2026-12-13T11:00:00.000Z");
    // The input log holds the same window in the book's date form, each line ended by CRLF.
    EXPECT_EQ(file("sellereventsinput.log"), "fromDate 2026-11-14 11:00:00\r\ntoDate 2026-12-13 11:00:00\r\n");
    EXPECT_TRUE(file("last_seller_import.xml").contains("<ItemID>110000000001</ItemID>"));
    EXPECT_FALSE(file("last_seller_import.xml").contains("tok>"));

    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["item"].toString(), QStringLiteral("110000000001"));
    // A listing row, not a sale: its transactionid is 0.
    EXPECT_EQ(r[0]["transactionid"].toLongLong(), 0);
    EXPECT_EQ(core::Money::from_db(r[0]["Price"]), core::Money::from_cents(1250));
    EXPECT_EQ(r[0]["Id"].toString(), QStringLiteral("dave"));
    EXPECT_EQ(r[0]["email"].toString(), QStringLiteral("dave@example.com"));
    EXPECT_EQ(r[0]["rating"].toDouble(), 7);
    EXPECT_EQ(r[0]["Length"].toString(), QStringLiteral("7"));
    EXPECT_EQ(r[0]["auction_type"].toString(), QStringLiteral("1"));
    EXPECT_EQ(r[0]["siteid"].toInt(), 0);
    EXPECT_EQ(r[0]["currency"].toString(), QStringLiteral("USD"));
    EXPECT_EQ(r[0]["actual_ship_cost"].toLongLong(), 0);
    EXPECT_EQ(r[0]["pending"].toInt(), 0);
    EXPECT_EQ(r[0]["Completed"].toInt(), 1);  // ended on the 8th
    EXPECT_EQ(r[0]["site"].toString(), QStringLiteral("eBay"));

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated."));
    // The stamp is eBay's time at the run, one day before the window's end; the next run starts
    // from it.
    EXPECT_EQ(setting(core::setting::sellerevents_modtime), QStringLiteral("2026-12-12 11:00:00"));
    // The writing flag is cleared and the busy cursor is gone once the run has ended.
    EXPECT_FALSE(ctx().import_writing_flag);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The view was applied again and shows the new row.
    EXPECT_EQ(views.seller().record_count(), 1);
}

TEST_F(SellerEvents, TheNextRunStartsAtTheStoredStampAndUpdates)
{
    // No bids, and an end on 20 December after the book's now, so the update must give 'No Bids'
    // and leave the row not completed.
    production.add_items({{.item_id = "110000000001", .end_time = "2026-12-20T10:00:00.000Z", .bid_count = 0}});
    run();
    // A second alice row for an item no reply names; the status below counts only the one updated
    // row.
    add_row(QStringLiteral("item, username"), {QStringLiteral("other"), QStringLiteral("alice")});
    // Amounts the reply does not carry, which the update must keep.
    book.db().execute(QStringLiteral("UPDATE seller SET total_tax = 50000, actual_ship_cost = 30000 WHERE item = '110000000001'"));
    production.clear_requests();
    // Changed on eBay after the first run's stamp.
    production.edit([](fake_ebay::State& s) { s.items[0].mod_time = "2026-12-12T11:30:00.000Z"; });
    run();
    ASSERT_EQ(sent("GetSellerEvents").size(), 1u);
    // The second window starts at the first run's stamp instead of 28 days back.
    EXPECT_EQ(sent("GetSellerEvents")[0].body_value("//ModTimeFrom"), "2026-12-12T11:00:00.000Z");
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
    const auto r = rows(QStringLiteral("item = '110000000001'"));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["Id"].toString(), QStringLiteral("No Bids"));
    EXPECT_EQ(r[0]["Completed"].toInt(), 0);
    EXPECT_EQ(r[0]["total_tax"].toLongLong(), 50000);
    EXPECT_EQ(r[0]["actual_ship_cost"].toLongLong(), 30000);
}

TEST_F(SellerEvents, ListingTypeRulesDecidePriceBuyerAndEnd)
{
    // One item of each listing type, all ending 20 December, so none is completed just by its end
    // time.
    production.add_items({
        {.item_id = "1", .listing_type = "Chinese", .end_time = "2026-12-20T10:00:00.000Z", .current_price = "5.00"},
        {.item_id = "7", .listing_type = "StoresFixedPrice", .end_time = "2026-12-20T10:00:00.000Z",
         .current_price = "4.00", .quantity = 3, .quantity_sold = 3},
        {.item_id = "9", .listing_type = "FixedPriceItem", .end_time = "2026-12-20T10:00:00.000Z",
         .current_price = "4.00", .quantity = 5, .quantity_sold = 2, .high_bidder = "erin"},
        {.item_id = "2", .listing_type = "Dutch", .end_time = "2026-12-20T10:00:00.000Z", .quantity = 10, .bid_count = 4},
    });
    run();
    // Reads one column of the single row of an item; the ids here are plain digits.
    auto field = [&](const char* item, const char* name) { return rows(QStringLiteral("item = '%1'").arg(QLatin1String(item)))[0][QLatin1String(name)]; };
    // Chinese auction with no bids: the buyer text is 'No Bids' and Price is 0, although the
    // current price is 5.00.
    EXPECT_EQ(field("1", "Id").toString(), QStringLiteral("No Bids"));
    EXPECT_EQ(field("1", "Price").toLongLong(), 0);
    // Store listing with 3 of 3 sold: '3 Store Sales', completed before its end date, with
    // Trans_comp still 0.
    EXPECT_EQ(field("7", "Id").toString(), QStringLiteral("3 Store Sales"));
    EXPECT_EQ(field("7", "Completed").toInt(), 1);
    EXPECT_EQ(field("7", "Trans_comp").toInt(), 0);
    // Fixed price with 2 of 5 sold: the high bidder is the buyer, Price is 4.00 × 2 = 8.00, and
    // with 3 left it is not completed.
    EXPECT_EQ(field("9", "Id").toString(), QStringLiteral("erin"));
    EXPECT_EQ(core::Money::from_db(field("9", "Price")), core::Money::from_cents(800));
    EXPECT_EQ(field("9", "Completed").toInt(), 0);
    // Dutch: the buyer text counts the bids, here 4.
    EXPECT_EQ(field("2", "Id").toString(), QStringLiteral("4 Dutch Bids"));
}

// The reserve, shipping, category and minimum bid are the seller's: the
// reply's are not written, and the end test reads the reserve the row keeps.
TEST_F(SellerEvents, AnEndedAuctionBelowTheStoredReserveIsNotedOnceAndKeepsWhatTheSellerEntered)
{
    // Current price 5.00 under the stored reserve of 10.00, and a reply shipping cost of 3.00 that
    // the row must not take.
    production.add_items({{.item_id = "110000000001", .current_price = "5.00", .bid_count = 1, .high_bidder = "dave",
                           .shipping_cost = "3.00"}});
    // Turns cents into the integer the book stores, so stored columns can be compared as integers.
    auto units = [](qint64 cents) { return core::Money::from_cents(cents).units(); };
    // The seller's row holds a reserve of 10.00, shipping 7.00, insurance 1.50, a category, a
    // minimum bid of 4.50 and a comment.
    add_row(QStringLiteral("item, username, Comments, transactionid, Reserve, ship_cost, insure_cost, category, Minbid"),
            {QStringLiteral("110000000001"), QStringLiteral("alice"), QStringLiteral("mine"), 0, units(1000), units(700),
             units(150), QStringLiteral("Antiques-Lighting"), units(450)});
    // Two runs, so the checks also show the 'Reserve not met' note is added only once.
    run();
    run();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0]["Reserve"].toLongLong(), units(1000));
    EXPECT_EQ(r[0]["Reserve_met"].toInt(), 0);
    EXPECT_EQ(r[0]["Completed"].toInt(), 1);
    EXPECT_EQ(r[0]["Trans_comp"].toInt(), 1);
    // The note goes in front of the seller's comment, with a blank line between them.
    EXPECT_EQ(r[0]["Comments"].toString(), QStringLiteral("Reserve not met\r\n\r\nmine"));
    EXPECT_EQ(r[0]["ship_cost"].toLongLong(), units(700));
    EXPECT_EQ(r[0]["insure_cost"].toLongLong(), units(150));
    // total_charges is recomputed from the kept amounts: 7.00 + 1.50 = 8.50.
    EXPECT_EQ(r[0]["total_charges"].toLongLong(), units(850));
    EXPECT_EQ(r[0]["category"].toString(), QStringLiteral("Antiques-Lighting"));
    EXPECT_EQ(r[0]["Minbid"].toLongLong(), units(450));
    EXPECT_EQ(core::Money::from_db(r[0]["Price"]), core::Money::from_cents(500));
    EXPECT_EQ(r[0]["Id"].toString(), QStringLiteral("dave"));
}

// A new row holds the table's defaults where the import writes nothing.
TEST_F(SellerEvents, ANewRowGetsNoReserveShippingCategoryOrMinimumBid)
{
    // The reply carries a reserve, shipping, insurance, description and subtitle, none of which a
    // new row may take.
    production.add_items({{.item_id = "110000000001", .current_price = "5.00", .reserve_price = "10.00", .bid_count = 1,
                           .high_bidder = "dave", .shipping_cost = "3.00", .insurance_fee = "1.00",
                           .description = "A brass lamp.", .subtitle = "Working"}});
    run();
    const auto r = rows();
    ASSERT_EQ(r.size(), 1u);
    for (const char* untouched : {"Reserve", "ship_cost", "insure_cost", "category", "category_no", "category_no2",
                                  "Minbid", "Description1", "subtitle"})
        EXPECT_TRUE(r[0][QLatin1String(untouched)].isNull()) << untouched;
    // With no reserve written, the row counts its reserve as met, although 5.00 is below the
    // reply's 10.00.
    EXPECT_EQ(r[0]["Reserve_met"].toInt(), 1);
    EXPECT_EQ(r[0]["Trans_comp"].toInt(), 0);
    // Nothing is written for shipping or insurance, so total_charges is 0 rather than null.
    EXPECT_EQ(r[0]["total_charges"].toLongLong(), 0);
}

// A sale row is never the item's listing row: the item whose sale came in
// first gets a listing row of its own beside it.
TEST_F(SellerEvents, ContactedRowsSaleRowsAndCopiesAreLeftAlone)
{
    production.add_items({{.item_id = "110000000001"}, {.item_id = "110000000002"}});
    // Contact = 1 marks a row the import leaves alone. Its item gets no new row either, which is
    // why the status counts only one addition.
    const qint64 contacted = add_row(QStringLiteral("item, username, Contact, Title"),
                                     {QStringLiteral("110000000001"), QStringLiteral("alice"), 1, QStringLiteral("kept")});
    // A sale row, transaction 7001, of the second item.
    const qint64 sale = add_row(QStringLiteral("item, username, transactionid, Title"),
                                {QStringLiteral("110000000002"), QStringLiteral("alice"), 7001, QStringLiteral("sale")});
    // A copy of the second item, marked Duplicated = 1.
    const qint64 copy = add_row(QStringLiteral("item, username, Duplicated, Title"),
                                {QStringLiteral("110000000002"), QStringLiteral("alice"), 1, QStringLiteral("copy")});
    run();
    EXPECT_EQ(row_of(contacted)["Title"].toString(), QStringLiteral("kept"));
    EXPECT_EQ(row_of(sale)["Title"].toString(), QStringLiteral("sale"));
    EXPECT_EQ(row_of(copy)["Title"].toString(), QStringLiteral("copy"));
    EXPECT_EQ(row_of(sale)["transactionid"].toLongLong(), 7001);
    // The one added row is the second item's listing row: transaction 0 and not a copy.
    const auto listing = rows(QStringLiteral("item = '110000000002' AND transactionid = 0 AND Duplicated = 0"));
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0]["Title"].toString(), QStringLiteral("Brass lamp"));
    // Four rows: the three stored and the second item's new listing row.
    EXPECT_EQ(rows().size(), 4u);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated."));
}

// The listing row is refreshed even when a sale row of the same item was
// stored before it.
TEST_F(SellerEvents, TheListingRowIsUpdatedWhenASaleRowOfTheItemComesFirst)
{
    production.add_items({{.item_id = "110000000001", .title = "New title"}});
    // Stored before the listing row, so it has the lower rowid.
    const qint64 sale = add_row(QStringLiteral("item, username, transactionid, Title"),
                                {QStringLiteral("110000000001"), QStringLiteral("alice"), 7001, QStringLiteral("old")});
    const qint64 listing = add_row(QStringLiteral("item, username, transactionid, Title"),
                                   {QStringLiteral("110000000001"), QStringLiteral("alice"), 0, QStringLiteral("old")});
    run();
    EXPECT_EQ(row_of(listing)["Title"].toString(), QStringLiteral("New title"));
    EXPECT_EQ(row_of(sale)["Title"].toString(), QStringLiteral("old"));
    EXPECT_EQ(row_of(sale)["transactionid"].toLongLong(), 7001);
    EXPECT_EQ(rows().size(), 2u);
    // The listing row counts as updated, and nothing is added beside it.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
}

TEST_F(SellerEvents, TheWindowIsSentInEbaysTimeMeasuredBeforeTheFirstCallWhateverTheMachinesZone)
{
    struct Case {
        const char* zone;
        const char* ebay_now;  // the machine's noon in UTC, as eBay's clock says it
        const char* from;
        const char* to;
    };
    // Noon in New York is 17:00 UTC and in Tokyo 03:00 UTC. eBay reports those times plus 7.412
    // seconds, and the window drops the seconds: 28 days back and one day ahead.
    for (const Case& c : {Case{"America/New_York", "2026-12-12T17:00:07.412Z", "2026-11-14T17:00:00.000Z",
                               "2026-12-13T17:00:00.000Z"},
                          Case{"Asia/Tokyo", "2026-12-12T03:00:07.412Z", "2026-11-14T03:00:00.000Z",
                               "2026-12-13T03:00:00.000Z"}}) {
        // The case's zone, held for this pass of the loop.
        const test::ZoneFor zone(c.zone);
        // The machine's clock at local noon on 12 December, whatever the zone.
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        // The stamp and the taken offset are cleared, so each case measures eBay's time again and
        // counts 28 days back instead of starting at the previous case's stamp.
        book.settings.remove(QStringLiteral("aliceAPI_"), QStringLiteral("sellerevents_modtime"));
        ctx().clock_offset_taken = false;
        production.edit([&](fake_ebay::State& s) { s.official_time = c.ebay_now; });
        production.clear_requests();

        run();
        // eBay's time is asked for before the events call, not after it.
        ASSERT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerEvents"})) << c.zone;
        EXPECT_EQ(sent("GetSellerEvents")[0].body_value("//ModTimeFrom"), c.from) << c.zone;
        EXPECT_EQ(sent("GetSellerEvents")[0].body_value("//ModTimeTo"), c.to) << c.zone;

        // Measured once a run: the next import asks for no time.
        production.clear_requests();
        run();
        EXPECT_EQ(calls_sent(), QStringList{"GetSellerEvents"}) << c.zone;
    }
}

// A reply without eBay's time leaves nothing to measure: no window is sent.
TEST_F(SellerEvents, WithoutEbaysTimeNoWindowIsSent)
{
    production.set_responder("GeteBayOfficialTime", [](const fake_ebay::Call& call, fake_ebay::State&) {
        std::string body = fake_ebay::success_reply(call, "");
        // Replaces the whole Timestamp element, from its opening tag through the 12 characters of
        // '</Timestamp>', with one whose text is no time.
        const auto open = body.find("<Timestamp>");
        const auto close = body.find("</Timestamp>");
        body.replace(open, close + 12 - open, "<Timestamp>soon</Timestamp>");
        return fake_ebay::Reply{200, body};
    });
    run();
    // GetSellerEvents is never sent, and a box is shown for the missing time.
    EXPECT_TRUE(sent("GetSellerEvents").empty());
    EXPECT_FALSE(shown().empty());
    EXPECT_FALSE(ctx().clock_offset_taken);
    EXPECT_EQ(setting(core::setting::sellerevents_modtime), QStringLiteral("<absent>"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
}

TEST_F(SellerEvents, ARefusedTokenShowsTheTokenBoxAndKeepsTheWindow)
{
    // A token the fake eBay refuses, answered with error 430.
    credentials.tokens[QStringLiteral("alice")] = QStringLiteral("stale");
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 430"));
    EXPECT_TRUE(shown()[0].text.endsWith(QStringLiteral(". You may not have a security token set. Use Secure Logon from the Help Menu.")));
    EXPECT_EQ(setting(core::setting::sellerevents_modtime), QStringLiteral("<absent>"));
    EXPECT_FALSE(has_file("last_seller_import.xml"));
    // Unlike error 931 in the list-bar tests, this refusal sets neither the eBay-error flag nor
    // the sign-in request.
    EXPECT_FALSE(ctx().ebay_error_flag);
    EXPECT_FALSE(ctx().signin_page_request);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
}

TEST_F(SellerEvents, NoServerIsOneBoxInTheProgramsWords)
{
    // An endpoint on port 1 of the loopback address, which the box reports as unreachable.
    book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("The call did not reach eBay: nothing was sent.\nThe server could not be reached."));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(setting(core::setting::sellerevents_modtime), QStringLiteral("<absent>"));
}

}

namespace {

// An item id that is no eBay number is refused, as is an impossible price
// or an end that is no time: nothing is written, the status counts them and
// the input log names them below the window.
TEST_F(SellerEvents, AnItemIdThatIsNoNumberIsRefusedAndNamedInTheInputLog)
{
    // An alice row with item '1', whose title and lastupdated would change if the quoted id were
    // matched as anything but its whole text.
    const qint64 other = add_row(QStringLiteral("item, username, Title"),
                                 {QStringLiteral("1"), QStringLiteral("alice"), QStringLiteral("untouched")});
    // Three items each fail one check (an id that is not digits, a price below 0, an end that is
    // no time) and one item passes.
    production.add_items({{.item_id = "1' OR '1'='1"}, {.item_id = "110000000001", .current_price = "-5.00"},
                          {.item_id = "110000000003", .end_time = "8 Dec 2026 10:00"}, {.item_id = "110000000002"}});
    run();
    // Besides the '1' row, alice has only the one row the passing item added.
    EXPECT_EQ(rows(QStringLiteral("rowid <> %1 AND username = 'alice'").arg(other)).size(), 1u);
    EXPECT_EQ(row_of(other)["Title"].toString(), QStringLiteral("untouched"));
    EXPECT_TRUE(row_of(other)["lastupdated"].isNull());
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated.  3 Auctions Refused."));
    QFile log(book.folder() + QStringLiteral("/sellereventsinput.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Split at CRLF: fromDate, toDate, three refusals, then the empty text after the final CRLF,
    // making six entries.
    const QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 6) << lines.join(u'|').toStdString();
    EXPECT_EQ(lines[5], QString());
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("fromDate ")));
    EXPECT_EQ(lines[2], QStringLiteral("Refused Item Number 1' OR '1'='1: ItemID is not eBay's number of at most 19 digits"));
    EXPECT_EQ(lines[3], QStringLiteral("Refused Item Number 110000000001: SellingStatus/CurrentPrice is below 0"));
    EXPECT_EQ(lines[4], QStringLiteral("Refused Item Number 110000000003: ListingDetails/EndTime is no date and time the book can read"));
}

}

namespace {

TEST_F(SellerEvents, AnotherRefusalShowsOneErrorBoxAndWritesNoFile)
{
    // eBay answers GetSellerEvents with an error, shown as Error 10007.
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetSellerEvents"});
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 10007"));
    // Unlike a successful run, a refused events call leaves neither the input log nor the reply
    // file.
    EXPECT_FALSE(has_file("sellereventsinput.log"));
    EXPECT_FALSE(has_file("last_seller_import.xml"));
    EXPECT_EQ(setting(core::setting::sellerevents_modtime), QStringLiteral("<absent>"));
    EXPECT_FALSE(ctx().ebay_error_flag);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}
