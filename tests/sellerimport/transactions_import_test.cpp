/*
 * Checks the seller-transaction import against the fake server reached through `production`. Each
 * test seeds sales with `add_transactions`, may arm one failure with `production.fail`, runs the
 * full import through `run()` or calls the single-item import, and then inspects the result. It
 * checks the seller rows, the status-bar text, the stored start setting, the requests sent and the
 * message boxes shown. Parameterized suites reuse the `Transactions` fixture for second-page
 * failures, unreadable listing times and charges after a listing import.
 */
#include "qstring_printer.h"
#include "core/setting_values.h"
#include "import_fixture.h"
#include "sellerimport/seller_listing_import.h"
#include "sellerimport/transactions_import.h"

#include <QApplication>

using namespace gavelry;
using fake_ebay::TransactionSpec;

namespace {

// Fixture for every test here; the helpers inherited from `test::ImportTest` (ctx, credentials,
// rows, sent, shown, setting, add_row) supply the book, the fake server and the checks.
class Transactions : public test::ImportTest {
protected:
    // Runs the full import over the seller's sales; the single-item import is called directly
    // where a test needs it.
    void run() { sellerimport::import_seller_transactions_API(ctx(), credentials); }

    // Fixed figures keep the expected sums known: price 10.00 times quantity 3 gives 3000 cents in
    // Price, and shipping 5.00 plus additional 1.50 gives 650 cents in ship_cost. The default item
    // id lets several sales share one item.
    static TransactionSpec sale(const std::string& id, const std::string& item = "110000000001")
    {
        return {.item_id = item, .transaction_id = id, .price = "10.00", .quantity = 3, .shipping_cost = "5.00",
                .shipping_additional_cost = "1.50"};
    }

    // The checkout lines the import is expected to write to status_log for each of these sales;
    // each run appends this text followed by a CRLF.
    const QString note = QStringLiteral("\r\nEbay Checkout Status: Checkout is Complete - 2026-12-10 09:15:00 GMT"
                                        "\r\nEbay Checkout Status: Buyer to pay with PayPal - 2026-12-10 09:15:00 GMT");
};

TEST_F(Transactions, ThreeSalesOfOneItemAreThreeRowsAndASecondRunOnlyUpdatesThem)
{
    add_transactions({sale("7001"), sale("7002"), sale("7003")});
    run();
    // With no prior rows every sale counts as added; an "Auctions Refused" part appears only when
    // some sale is refused, as later tests show.
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  3 Auctions Added.  0 Auctions Updated."));
    auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    for (const db::Record& row : r) {
        EXPECT_EQ(row["item"].toString(), QStringLiteral("110000000001"));
        EXPECT_EQ(core::Money::from_db(row["Price"]), core::Money::from_cents(3000));
        EXPECT_EQ(core::Money::from_db(row["ship_cost"]), core::Money::from_cents(650));
        EXPECT_EQ(row["status_log"].toString(), note + QStringLiteral("\r\n"));
        EXPECT_EQ(row["auction_type"].toString(), QStringLiteral("9"));
        EXPECT_EQ(row["Completed"].toInt(), 1);
    }
    // The rows come back here in transaction order, so the middle one is 7002.
    EXPECT_EQ(r[1]["transactionid"].toLongLong(), 7002);
    // After a completed run the stored start is the time stamp from the fake reply, kept in the
    // space-separated form, while requests use the ISO form with a trailing Z.
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("2026-12-12 11:00:00"));

    // The stored start is eBay's stamp; the sales changed before it, so ask
    // for them again from further back.
    book.settings.set(core::setting::sellertransaction_modtime, QStringLiteral("2026-11-28 12:00:00"), QStringLiteral("alice"));
    // The same three transaction ids now match existing rows, so they count as updated and no row
    // is added.
    run();
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  0 Auctions Added.  3 Auctions Updated."));
    r = rows();
    ASSERT_EQ(r.size(), 3u);
    // An update appends a second copy of the checkout lines to status_log instead of replacing the
    // first.
    EXPECT_EQ(r[0]["status_log"].toString(), note + QStringLiteral("\r\n") + note + QStringLiteral("\r\n"));
    // The run returns with no override cursor left and both import-writing flags cleared.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctx().import_writing_flag);
    EXPECT_FALSE(ctx().import_writing_rows);
}

// The stored start becomes ModTimeFrom only when it is no more than 30 days before tomorrow. An
// older or unreadable value is replaced by that 30-day point, and ModTimeTo is the same in all
// three cases.
TEST_F(Transactions, TheWindowStartsAtTheStoredStartUnlessItIsOver30DaysBeforeTomorrow)
{
    struct Case {
        const char* stored;
        const char* sent_from;
    };
    // 29 days back is kept; 30 days back is more than 30 days before tomorrow.
    for (const Case& c : {Case{"2026-11-13 09:00:00", "2026-11-13T09:00:00.000Z"},
                          Case{"2026-11-12 09:00:00", "2026-11-14T11:00:00.000Z"},
                          Case{"no date", "2026-11-14T11:00:00.000Z"}}) {
        // Each case overwrites the stored start before its own run.
        book.settings.set(core::setting::sellertransaction_modtime, QString::fromLatin1(c.stored), QStringLiteral("alice"));
        // Cleared so that `sent` sees only the request of this case's run.
        production.clear_requests();
        run();
        // No sales are seeded, so each case sends exactly one request.
        ASSERT_EQ(sent("GetSellerTransactions").size(), 1u) << c.stored;
        const auto request = sent("GetSellerTransactions")[0];
        // The stored space-separated time goes out in ISO form with milliseconds and a Z.
        EXPECT_EQ(request.body_value("//ModTimeFrom"), c.sent_from) << c.stored;
        EXPECT_EQ(request.body_value("//ModTimeTo"), "2026-12-13T11:00:00.000Z");
    }
}

TEST_F(Transactions, EveryPageIsAskedForAndTheStartMovesAfterTheLast)
{
    std::vector<TransactionSpec> many;
    // Each sale gets its own item id, so the 250 rows are for distinct items.
    for (int i = 1; i <= 250; ++i)
        many.push_back(sale(std::to_string(8000 + i), std::to_string(120000000000 + i)));
    add_transactions(many);
    run();
    const auto requests = sent("GetSellerTransactions");
    // The 250 sales take exactly two GetSellerTransactions requests, and the second one names page
    // 2.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].body_value("//PageNumber"), "2");
    EXPECT_EQ(rows().size(), 250u);
    // The start is stored once the last page has been read, and it matches the one-page run above.
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("2026-12-12 11:00:00"));
}

TEST_F(Transactions, AFailureOnTheSecondPageKeepsNothingAndTheStoredStart)
{
    std::vector<TransactionSpec> many;
    for (int i = 1; i <= 201; ++i)
        many.push_back(sale(std::to_string(8000 + i)));
    add_transactions(many);
    // The fake answers one call and then returns HTTP 500, so the second page request fails.
    production.fail({.mode = fake_ebay::FailureMode::Http500, .call = "GetSellerTransactions", .after = 1});
    run();
    // The rows of the answered first page are dropped with the failed one, so a run keeps all its
    // pages or none.
    EXPECT_EQ(rows().size(), 0u) << "page one goes with the run";
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    // With the run stopped, the start stays unset.
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("<absent>"));
    // The server answered: one box, never the system's words for no connection.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctx().import_writing_flag);
}

// One way the second page can go wrong: `name` labels the generated test, `mode` arms the fake,
// and `cause` is text the shown message must contain.
struct SecondPageReply {
    const char* name;
    fake_ebay::FailureMode mode;
    const char* cause;
};

class TransactionsSecondPage : public Transactions, public ::testing::WithParamInterface<SecondPageReply> {};

TEST_P(TransactionsSecondPage, KeepsNothingAndTheNextRunCompletesWithoutDuplicates)
{
    std::vector<TransactionSpec> many;
    // There are 450 sales, yet only two requests are sent, because the walk stops at the failed
    // page instead of asking for the rest.
    for (int i = 1; i <= 450; ++i)
        many.push_back(sale(std::to_string(8000 + i)));
    add_transactions(many);
    production.fail({.mode = GetParam().mode, .call = "GetSellerTransactions", .after = 1});
    run();

    EXPECT_TRUE(rows().empty()) << "page one goes with the run";
    EXPECT_EQ(sent("GetSellerTransactions").size(), 2u);
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("<absent>"));
    // One box: a server that answered says so; a page walk that went wrong
    // is told by its cause alone, never as no connection.
    const bool answered = GetParam().mode != fake_ebay::FailureMode::RepeatPage;
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    if (answered) {
        EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("A server answered, but not with eBay's reply.\n")))
            << shown()[0].text.toStdString();
    }
    EXPECT_TRUE(shown()[0].text.contains(QLatin1String(GetParam().cause))) << shown()[0].text.toStdString();
    // No mode is reported with wording about the Internet connection.
    EXPECT_FALSE(shown()[0].text.contains(QLatin1String("Internet")));

    // The second run completes and adds all 450, so the stopped run left nothing behind to be
    // counted as an update.
    run();
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  450 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(rows().size(), 450u);
    // Each transaction id appears once in the table, so no sale was written twice across the two
    // runs.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(DISTINCT transactionid) FROM seller")).toLongLong(), 450);
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("2026-12-12 11:00:00"));
}

// The `name` field becomes each generated test's suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, TransactionsSecondPage,
    ::testing::Values(SecondPageReply{"XhtmlPage", fake_ebay::FailureMode::XhtmlPage, "The answer is a web page"},
                      SecondPageReply{"ErrorNested100000Deep", fake_ebay::FailureMode::DeepReply, "nested more than"},
                      SecondPageReply{"PageOneAgain", fake_ebay::FailureMode::RepeatPage, "same entries as page 1"}),
    [](const auto& info) { return std::string(info.param.name); });

// A reply that says more pages follow but gives no page count ends the walk after one request and
// stops the run, dropping that page's sales.
TEST_F(Transactions, MoreWithoutAPageCountEndsThePagesAndTheRunStops)
{
    std::vector<TransactionSpec> many;
    for (int i = 1; i <= 250; ++i)
        many.push_back(sale(std::to_string(8000 + i)));
    add_transactions(many);
    production.fail({.mode = fake_ebay::FailureMode::MoreWithoutPageCount, .call = "GetSellerTransactions"});
    run();

    EXPECT_EQ(sent("GetSellerTransactions").size(), 1u);
    EXPECT_TRUE(rows().empty()) << "its sales go with the run";
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("<absent>"));

    // The next run completes and imports all 250 sales.
    run();
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  250 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(rows().size(), 250u);
}

// eBay's refusal in its one form: its code as the title, its message below.
TEST_F(Transactions, EbaysRefusalIsTitledByItsCodeWithEbaysMessage)
{
    // The fake answers with an eBay error carrying this long message; the box title shows the
    // error code from that reply.
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetSellerTransactions",
                     .long_message = "The time window is too wide."});
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 10007"));
    // The text is a fixed line followed by eBay's own long message.
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay refused the call.\nThe time window is too wide."));
}

TEST_F(Transactions, ASaleWhoseTotalIsBeyondTheRangeIsWrittenWithoutItAndNamed)
{
    // In cents this price is about 9.2e15; times 400000 that is about 3.7e21, far past the 64-bit
    // limit of about 9.2e18, so this sale's price total cannot be stored.
    TransactionSpec huge = sale("7002", "110000000002");
    huge.price = "92233720368547.00";
    huge.quantity = 400000;
    TransactionSpec far = sale("7003", "110000000003");
    // This sale's two shipping figures together are expected to lie beyond what the book can hold.
    far.shipping_cost = "922337203685469.00";
    far.shipping_additional_cost = "922337203685469.00";
    add_transactions({sale("7001"), huge, far});
    run();
    // Out-of-range sales are still added, not refused; only the figure that overflows is left
    // empty.
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  3 Auctions Added.  0 Auctions Updated."));
    const auto r = rows();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(core::Money::from_db(r[0]["Price"]), core::Money::from_cents(3000));
    // Price stays NULL, while quantity and total_charges (the 650 cents of shipping) are written.
    EXPECT_TRUE(r[1]["Price"].isNull());
    EXPECT_EQ(r[1]["quantity_sold"].toLongLong(), 400000);
    EXPECT_EQ(core::Money::from_db(r[1]["total_charges"]), core::Money::from_cents(650));
    // Here ship_cost is the NULL field and Price holds the usual 3000 cents.
    EXPECT_TRUE(r[2]["ship_cost"].isNull());
    EXPECT_EQ(core::Money::from_db(r[2]["Price"]), core::Money::from_cents(3000));
    // Both sales are named in a single box, one line per item number.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Items Not Read"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave values out of range for these items; they were left as they were:"
                                              "\nItem Number 110000000002\nItem Number 110000000003"));
}

// A page of sales with impossible values: each such sale is refused and
// named, the rest imported; no impossible figure reaches the book.
TEST_F(Transactions, AHostilePageRefusesTheImpossibleSalesAndImportsTheRest)
{
    // A negative price with a negative quantity is refused, and the message names the price below
    // zero.
    TransactionSpec negative = sale("7002");
    negative.quantity = -2;
    negative.price = "-10.00";
    TransactionSpec not_a_number = sale("7003");
    // "NaN" and "1e308" are both refused with the same reason, as no number the book can hold.
    not_a_number.price = "NaN";
    TransactionSpec huge = sale("7004");
    huge.price = "1e308";
    // At 23 digits this id is longer than the 19-digit form of an eBay transaction id.
    TransactionSpec long_id = sale("99999999999999999999999");
    // This id has 19 digits, but 9999999999999999999 is above the 64-bit maximum of
    // 9223372036854775807, so it is refused for size rather than form.
    TransactionSpec past_64_bits = sale("9999999999999999999");
    // This sale carries odd text, not odd figures, and is imported.
    TransactionSpec line_break = sale("7005");
    line_break.buyer_email = "carol@example.com\r\nevil.example";
    line_break.ship_to_name = "Carol\x1b[2J Buyer";
    add_transactions({sale("7001"), negative, not_a_number, huge, long_id, past_64_bits, line_break});
    run();

    // The two good sales are added, and the five bad ones are counted in a trailing "Auctions
    // Refused" part.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Transactions Completed.  2 Auctions Added.  0 Auctions "
                                                       "Updated.  5 Auctions Refused."));
    const auto r = rows();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0]["transactionid"].toLongLong(), 7001);
    EXPECT_EQ(core::Money::from_db(r[0]["Price"]), core::Money::from_cents(3000));
    EXPECT_EQ(r[1]["transactionid"].toLongLong(), 7005);
    // XML reads the line break as a line feed; kept, and never used as a recipient.
    EXPECT_EQ(r[1]["email"].toString(), QStringLiteral("carol@example.com\nevil.example"));
    // The escape character is gone from the stored name while the printable rest is kept; the name
    // is compared after trimming.
    EXPECT_EQ(r[1]["name"].toString().trimmed(), QStringLiteral("Carol[2J Buyer"));
    ASSERT_EQ(shown().size(), 1u);
    // Each refused sale gets one line with its item, its transaction id and the field that failed,
    // listed in the order the sales were seeded.
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                                              "\nItem Number 110000000001, TransactionID 7002: TransactionPrice is below 0"
                                              "\nItem Number 110000000001, TransactionID 7003: TransactionPrice is no number the book can hold"
                                              "\nItem Number 110000000001, TransactionID 7004: TransactionPrice is no number the book can hold"
                                              "\nItem Number 110000000001, TransactionID 99999999999999999999999: TransactionID is not "
                                              "eBay's number of at most 19 digits"
                                              "\nItem Number 110000000001, TransactionID 9999999999999999999: TransactionID is larger "
                                              "than the book can hold"));
}

// An item id that is no eBay number is refused: nothing is written, and the
// text never reaches a statement as anything but a value.
TEST_F(Transactions, AnItemIdThatIsNoNumberIsRefusedAndTouchesNoOtherRow)
{
    // A row that already holds transaction 7001 under item "1"; the run must leave it unchanged.
    const qint64 other = add_row(QStringLiteral("item, username, transactionid, Title"),
                                 {QStringLiteral("1"), QStringLiteral("alice"), 7001, QStringLiteral("untouched")});
    // An item id made of SQL text is refused as no eBay number.
    add_transactions({sale("7001", "1' OR '1'='1")});
    run();
    // Apart from the seeded row, no row exists for this seller afterwards.
    EXPECT_TRUE(rows(QStringLiteral("rowid <> %1 AND username = 'alice'").arg(other)).empty());
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Transactions Completed.  0 Auctions Added.  0 Auctions "
                                                       "Updated.  1 Auctions Refused."));
    const db::Record kept = row_of(other);
    EXPECT_EQ(kept["Title"].toString(), QStringLiteral("untouched"));
    // status_log and lastupdated stay NULL, so the run did not update this row either.
    EXPECT_TRUE(kept["status_log"].isNull());
    EXPECT_TRUE(kept["lastupdated"].isNull());
}

// A sale whose listing's start or end is no time would be stored without its
// dates and fall silently out of every report by date: it is refused and named.
struct SaleTimeCase {
    const char* name;
    bool single_item;  // "This Auction Only", whose times come from the item the reply gives
    // The reply element the message is expected to name.
    const char* path;
    // Readable defaults, so each case spoils only the time it overrides.
    std::string start = "2026-12-01T10:00:00.000Z";
    std::string end = "2026-12-08T10:00:00.000Z";
};

class SaleWithoutATime : public Transactions, public ::testing::WithParamInterface<SaleTimeCase> {};

TEST_P(SaleWithoutATime, IsLeftOutAndNamedInItemsNotRead)
{
    const SaleTimeCase& c = GetParam();
    const std::string item = "110000000002";
    TransactionSpec odd = sale("7002", item);
    // In single-item mode the times come from the fake's item record, and a current row for that
    // item must be selected before the import.
    if (c.single_item) {
        production.add_items({{.item_id = item, .listing_type = "FixedPriceItem", .start_time = c.start, .end_time = c.end}});
        add_row(QStringLiteral("item, username, site, Title, siteid, transactionid"),
                {QString::fromStdString(item), QStringLiteral("alice"), QStringLiteral("eBay"),
                 QStringLiteral("Messinglampe mit Schirm, 1920er Jahre, voll funktionsfähig"), 77, 0});
        views.auction_filter();
        ASSERT_TRUE(views.seller().has_current());
    } else {
        odd.start_time = c.start;
        // In the other cases the times travel inside the sale itself.
        odd.end_time = c.end;
    }
    add_transactions({sale("7001"), odd});
    if (c.single_item)
        sellerimport::import_seller_transactions_singleauctiononly_API(ctx(), credentials);
    else
        run();

    // The sale with the bad time leaves no sale row for its item.
    EXPECT_TRUE(rows(QStringLiteral("item = '110000000002' AND transactionid > 0")).empty());
    EXPECT_TRUE(rows(QStringLiteral("username = 'alice' AND transactionid > 0 AND (\"End\" IS NULL OR \"End\" = '')")).empty())
        << "no sale without its end";
    // The single-item import asks only about the current row's item, so sale 7001 of the other
    // item is added only by the full import.
    EXPECT_EQ(rows(QStringLiteral("item = '110000000001'")).size(), c.single_item ? 0u : 1u);
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  %1 Auctions Added.  0 Auctions Updated.  1 Auctions Refused.")
                  .arg(c.single_item ? 0 : 1));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Items Not Read"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                                              "\nItem Number 110000000002, TransactionID 7002: ") +
                                   QLatin1String(c.path) + QStringLiteral(" is no date and time the book can read"));
}

// The cases spoil the end as free text, the end with month 13, the start as text, and the
// single-item end as text.
INSTANTIATE_TEST_SUITE_P(
    Table, SaleWithoutATime,
    ::testing::Values(SaleTimeCase{"EndOfText", false, "ListingDetails/EndTime", "2026-12-01T10:00:00.000Z", "8 Dec 2026 10:00"},
                      SaleTimeCase{"EndInMonth13", false, "ListingDetails/EndTime", "2026-12-01T10:00:00.000Z", "2026-13-08T10:00:00.000Z"},
                      SaleTimeCase{"StartOfText", false, "ListingDetails/StartTime", "soon"},
                      SaleTimeCase{"ThisAuctionOnlyEndOfText", true, "ListingDetails/EndTime", "2026-12-01T10:00:00.000Z", "next Tuesday"}),
    [](const auto& info) { return std::string(info.param.name); });

// The listing import writes the charges from the listing's shipping; the
// sale's own shipping then replaces both. Only charges the seller entered stay.
struct ChargesCase {
    const char* name;
    std::string insurance;           // on the listing and the sale; empty: none
    std::optional<qint64> typed;     // charges the seller entered between the two imports, in cents
    // Expected cents: the listing import gives ship_cost 4.90 + 1.00 = 590, and insurance of 2.00
    // raises the charges to 790. After the sale the charges are 490 plus insurance, so 690, unless
    // the seller entered them.
    qint64 ship_after_listing;
    qint64 charges_after_listing;
    qint64 charges_after_sale;
};

class ChargesAfterTheSale : public Transactions, public ::testing::WithParamInterface<ChargesCase> {};

TEST_P(ChargesAfterTheSale, FollowTheSalesShippingUnlessTheSellerEnteredThem)
{
    const ChargesCase& c = GetParam();
    const std::string item = "110000000042";
    production.add_items({{.item_id = item,
                           .title = "Art-Deco Messing Tischlampe mit Glasschirm, 1930er, original, voll funktionsfähig",
                           .current_price = "37.45", .bid_count = 3, .high_bidder = "carol",
                           .high_bidder_email = "carol@example.com", .shipping_cost = "4.90",
                           .shipping_additional_cost = "1.00", .insurance_fee = c.insurance}});
    // The listing import runs first and writes the listing row that the sale later lands on.
    sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
    const auto listed = rows();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(core::Money::from_db(listed[0]["ship_cost"]), core::Money::from_cents(c.ship_after_listing));
    EXPECT_EQ(core::Money::from_db(listed[0]["total_charges"]), core::Money::from_cents(c.charges_after_listing));
    // Entered charges are written to every seller row, and only the one listing row exists at this
    // point.
    if (c.typed)
        book.db().execute(QStringLiteral("UPDATE seller SET total_charges = ?"), {core::Money::from_cents(*c.typed).to_db()});

    // An auction sale of the same item with base shipping only and no additional cost.
    add_transactions({{.item_id = item, .transaction_id = "2547893311", .listing_type = "Chinese", .price = "37.45",
                       .shipping_cost = "4.90", .insurance_fee = c.insurance}});
    run();

    const auto sold = rows();
    ASSERT_EQ(sold.size(), 1u) << "an auction's sale is written onto its listing row";
    EXPECT_EQ(core::Money::from_db(sold[0]["ship_cost"]), core::Money::from_cents(490));
    // Charges follow the sale's 490 cents plus any insurance, except that a seller-entered figure
    // stays.
    EXPECT_EQ(core::Money::from_db(sold[0]["total_charges"]), core::Money::from_cents(c.charges_after_sale));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChargesAfterTheSale,
    ::testing::Values(ChargesCase{"WrittenByTheListingImport", "", std::nullopt, 590, 590, 490},
                      ChargesCase{"WithInsurance", "2.00", std::nullopt, 590, 790, 690},
                      ChargesCase{"EnteredBySeller", "", 725, 590, 590, 725},
                      ChargesCase{"EnteredBySellerWithInsurance", "2.00", 1250, 590, 790, 1250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Transactions, TheSingleItemImportTakesTheCurrentRowsItemTitleAndSiteAndStoresNothing)
{
    production.add_items({{.item_id = "110000000001", .listing_type = "FixedPriceItem",
                           .start_time = "2026-12-02T10:00:00.000Z", .end_time = "2026-12-09T10:00:00.000Z"}});
    // Sale 9001 belongs to another item and is not imported.
    add_transactions({sale("7001"), sale("7002"), sale("7003"), sale("9001", "110000000002")});
    // The current row, with transactionid 0, supplies the item for the request and the title and
    // site id for the new rows.
    add_row(QStringLiteral("item, username, site, Title, siteid, transactionid"),
            {QStringLiteral("110000000001"), QStringLiteral("alice"), QStringLiteral("eBay"), QStringLiteral("My lamp"), 3, 0});
    views.auction_filter();
    ASSERT_TRUE(views.seller().has_current());

    sellerimport::import_seller_transactions_singleauctiononly_API(ctx(), credentials);

    const auto request = sent("GetItemTransactions").at(0);
    EXPECT_EQ(request.body_value("//ItemID"), "110000000001");
    // With no stored start, the request uses the same 30-day point the full import falls back to.
    EXPECT_EQ(request.body_value("//ModTimeFrom"), "2026-11-14T11:00:00.000Z");
    const auto sales = rows(QStringLiteral("transactionid > 0"));
    ASSERT_EQ(sales.size(), 3u);
    for (const db::Record& r : sales) {
        EXPECT_EQ(r["Title"].toString(), QStringLiteral("My lamp"));
        EXPECT_EQ(r["siteid"].toInt(), 3);
        // The start comes from the item's start time, converted to the stored form.
        EXPECT_EQ(r["start"].toString(), QStringLiteral("2026-12-02 10:00:00"));
    }
    // The single-item import stores no start for later runs.
    EXPECT_EQ(setting(core::setting::sellertransaction_modtime), QStringLiteral("<absent>"));
    EXPECT_EQ(book.status_bar.status(),
              QStringLiteral("Importing Transactions Completed.  3 Auctions Added.  0 Auctions Updated."));
}

}

namespace {

TEST_F(Transactions, TheSingleItemImportWithoutACurrentRowDoesNothing)
{
    // The fixture starts with no current row.
    ASSERT_FALSE(views.seller().has_current());
    sellerimport::import_seller_transactions_singleauctiononly_API(ctx(), credentials);
    // Without a current row nothing is asked of the server and no box is shown.
    EXPECT_TRUE(production.requests().empty());
    EXPECT_TRUE(shown().empty());
}

}
