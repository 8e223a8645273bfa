/*
 * Tests the seller-listing import against a fake eBay server and a real book database, driving
 * each run through SellerListingImport::import_sellerlisting_API. Each test seeds the fake
 * server's items or failures, sometimes seeds or locks rows in the seller table, runs the import,
 * and then checks the stored rows, the status-bar text, the message boxes shown, the requests sent
 * and the stored time window. Many tests run twice: the first run sets up or fails, and the second
 * checks that updates keep the user's edits or that a clean run recovers. The shared fixture's
 * TearDown checks, after every test, that no run leaves the busy pointer or the writing flags set.
 */
#include "sellerimport/seller_listing_import.h"
#include "sellerimport/import_failure.h"
#include "sellerimport/reply_values.h"

#include "ebayapi/ebay_fixture.h"
#include "core/money.h"
#include "core/view_services.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/secrets/secret_store.h"
#include "support/book_lock.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace gavelry;
using namespace gavelry::sellerimport;
using core::PromptIcon;
using fake_ebay::FailureMode;
using fake_ebay::ItemSpec;

namespace {

// Fixture shared by every test here. It adds helpers that build items, run the import and read
// back rows, the status text and the stored window start for the test account.
class SellerListingImportTest : public test::EbayFixture {
protected:
    // Runs after each test, including tests whose import stopped on a failure, so every exit path
    // must restore the pointer and clear both writing flags.
    void TearDown() override
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal after every run";
        EXPECT_FALSE(ctx().import_writing_flag);
        EXPECT_FALSE(ctx().import_writing_rows);
    }

    // Builds a minimal listing with shipping 3.50 and additional shipping 1.00. Every other field
    // keeps the fake server's defaults, which later tests read back as the "Lamps" category and
    // the "Brass lamp" title.
    static ItemSpec lamp(const std::string& id)
    {
        ItemSpec s;
        s.item_id = id;
        s.shipping_cost = "3.50";
        s.shipping_additional_cost = "1.00";
        return s;
    }

    // Adds n listings with 12-digit numbers. With the default prefix, i = 0 gives "2200" +
    // "10000000" = "220010000000", and numbers stay distinct and 12 digits long for any n below
    // 90000000.
    void add_many(int n, std::string prefix = "2200")
    {
        std::vector<ItemSpec> items;
        for (int i = 0; i < n; ++i)
            items.push_back(lamp(prefix + std::to_string(10000000 + i)));
        production.add_items(items);
    }

    void run() { importer.import_sellerlisting_API(); }

    QString status() const { return book.status_bar.status(); }
    // Counts seller rows matching a raw SQL condition spliced after WHERE. The default counts only
    // the test account's rows, and callers pass "1" to count every row.
    qint64 count(const QString& where = QStringLiteral("username = 'alice'")) { return book.db().scalar(QStringLiteral("SELECT COUNT(*) FROM seller WHERE ") + where).toLongLong(); }
    QVariant field(const QString& item, const char* name)
    {
        // Reads one column of an item's row, skipping rows marked Duplicated. The column name is
        // spliced into the SQL text, so reserved words must come quoted, as "\"End\"" does below.
        return book.db().scalar(QStringLiteral("SELECT %1 FROM seller WHERE item = ? AND Duplicated = 0").arg(QLatin1String(name)), {item});
    }
    // Reads the window start the import saves under the account's settings section. It is empty
    // until a run completes.
    QString stored_start() { return book.settings.get(QStringLiteral("aliceAPI_"), QStringLiteral("sellerlist_starttime")); }

    // Built after the base fixture, so ctx() and credentials are ready. Tests that need other
    // credentials build their own importer.
    SellerListingImport importer{ctx(), credentials};
};

// First run adds three items; the second run, with the window pushed back, finds the same three
// and updates them in place.
TEST_F(SellerListingImportTest, AddsThreeAuctionsThenUpdatesThemKeepingTheUsersTax)
{
    production.add_items({lamp("110000000001"), lamp("110000000002"), lamp("110000000003")});
    // The reply's official time becomes the next window start, shown below as "2026-12-12
    // 11:58:30" once the T and Z form is converted.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T11:58:30.000Z"; });
    run();

    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  3 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(count(QStringLiteral("username = 'alice' AND site = 'eBay'")), 3);
    const QString item = QStringLiteral("110000000002");
    // 450 cents matches the 3.50 shipping plus the 1.00 additional cost set by lamp(). With no
    // other charges, the total charges equal it too.
    EXPECT_EQ(field(item, "ship_cost").toLongLong(), core::Money::from_cents(450).units());
    EXPECT_EQ(field(item, "total_charges").toLongLong(), core::Money::from_cents(450).units());
    // With no second category, the stored category is the first category's name followed by a dash
    // and nothing after it.
    EXPECT_EQ(field(item, "category").toString(), QStringLiteral("Lamps-"));
    EXPECT_EQ(field(item, "category_no").toString(), QStringLiteral("1234"));
    EXPECT_EQ(field(item, "category_no2").toString(), QStringLiteral("0"));
    EXPECT_EQ(field(item, "Length").toString(), QStringLiteral("7"));
    EXPECT_EQ(field(item, "transactionid").toLongLong(), 0);
    EXPECT_EQ(field(item, "\"End\"").toString(), QStringLiteral("2026-12-08 10:00:00"));
    // An auction with no bids stores "No Bids" where the high bidder's name would go.
    EXPECT_EQ(field(item, "Id").toString(), QStringLiteral("No Bids"));
    EXPECT_EQ(field(item, "siteid").toLongLong(), 0);
    // Each row is written with its listing's currency.
    EXPECT_EQ(field(item, "currency").toString(), QStringLiteral("USD"));
    // The default Chinese listing type is stored as "1". The fixed-price test below expects "9".
    EXPECT_EQ(field(item, "auction_type").toString(), QStringLiteral("1"));
    EXPECT_EQ(field(item, "Completed").toLongLong(), 1);
    EXPECT_EQ(field(item, "Trans_comp").toLongLong(), 1);
    EXPECT_EQ(field(item, "lastupdated").toString(), QStringLiteral("2026-12-12 12:00:00"));

    // The window moves to eBay's time stamp, kept for the next run.
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2026-12-12 11:58:30"));
    // The same start time is persisted in settings, so a later session resumes from it rather than
    // from the in-memory string.
    EXPECT_EQ(stored_start(), QStringLiteral("2026-12-12 11:58:30"));
    const QByteArray reply = file("last_seller_import.xml");
    EXPECT_TRUE(reply.contains("<ItemID>110000000003</ItemID>"));
    // The saved raw reply may hold buyer data; the test requires owner-only permissions (0600) on
    // the file.
    struct stat st {};
    ::stat(QFile::encodeName(book.folder() + QStringLiteral("/last_seller_import.xml")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Stands in for the user's own tax entry, which a listing update must not overwrite.
    book.db().execute(QStringLiteral("UPDATE seller SET total_tax = 12500 WHERE item = ?"), {item});
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    run();
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  3 Auctions Updated."));
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(field(item, "total_tax").toLongLong(), 12500);
    EXPECT_EQ(production.requests_for("GetSellerList").back().body_value("//StartTimeFrom"), "2026-11-20T00:00:00.000Z");
}

// A sale row is never taken for the listing row: a sold item whose listing
// row is missing gets one, the sale row untouched.
TEST_F(SellerListingImportTest, SaleRowsContactedRowsAndCopiesAreLeftAlone)
{
    // Three items meet three pre-existing rows of different kinds, to show which rows the import
    // treats as the listing row.
    production.add_items({lamp("330000000001"), lamp("330000000002"), lamp("330000000003")});
    auto& db = book.db();
    // A nonzero transactionid marks a sale row. It must not be updated, so item 1 gets its own
    // listing row with transactionid 0.
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Title) VALUES ('330000000001', 'alice', 'eBay', 987654321012, 'sale')"));
    // A row marked Contact is left untouched and also not re-added. That is why the run counts
    // only two adds and zero updates.
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Contact, Title) VALUES ('330000000002', 'alice', 'eBay', 0, 1, 'contacted')"));
    // A row with Duplicated = 1 is not matched, so item 3 is added beside it, making two rows for
    // that number.
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, Duplicated, Title) VALUES ('330000000003', 'alice', 'eBay', 1, 'copy')"));
    run();

    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  2 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE item = '330000000001' AND transactionid = 987654321012")).toString(),
              QStringLiteral("sale"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE item = '330000000001' AND transactionid = 0")).toString(),
              QStringLiteral("Brass lamp"));
    EXPECT_EQ(count(QStringLiteral("item = '330000000001'")), 2) << "the listing row beside the sale row";
    EXPECT_EQ(field(QStringLiteral("330000000002"), "Title").toString(), QStringLiteral("contacted"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE item = '330000000003' AND Duplicated = 1")).toString(),
              QStringLiteral("copy"));
    EXPECT_EQ(count(QStringLiteral("item = '330000000003'")), 2) << "the copy is never found: a listing row is added";
}

// A sale row stored before the listing row does not hide it: the listing row
// is brought up to date, on a first write and on an item met again.
TEST_F(SellerListingImportTest, TheListingRowIsUpdatedWhenASaleRowOfTheItemComesFirst)
{
    // The same renamed item appears twice in one reply page, to cover both the first write and a
    // repeat within the page.
    ItemSpec renamed = lamp("330000000001");
    renamed.title = "New title";
    production.add_items({renamed, renamed});
    auto& db = book.db();
    // The sale row is inserted before the listing row, so a lookup that took the first row for the
    // item would pick the sale.
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Title) VALUES ('330000000001', 'alice', 'eBay', 7001, 'old')"));
    db.execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Title) VALUES ('330000000001', 'alice', 'eBay', 0, 'old')"));
    run();

    // Both occurrences count as updates of the one listing row (transactionid 0), and no new row
    // is created.
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  2 Auctions Updated."));
    EXPECT_EQ(count(QStringLiteral("item = '330000000001'")), 2);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE transactionid = 0")).toString(), QStringLiteral("New title"));
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Title FROM seller WHERE transactionid = 7001")).toString(), QStringLiteral("old"));
}

// 250 items at 200 entries per page need exactly two requests.
TEST_F(SellerListingImportTest, EveryPageIsImportedAndTheWindowMovesAfterTheLast)
{
    // All 250 rows are counted as added in the one status line, so counts run across pages rather
    // than per page.
    add_many(250);
    run();
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  250 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(count(), 250);
    const auto sent = production.requests_for("GetSellerList");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].body_value("//PageNumber"), "1");
    EXPECT_EQ(sent[1].body_value("//PageNumber"), "2");
    EXPECT_EQ(sent[1].body_value("//EntriesPerPage"), "200");
    EXPECT_EQ(sent[1].body_value("//StartTimeFrom"), sent[0].body_value("//StartTimeFrom"));
    EXPECT_FALSE(stored_start().isEmpty());
}

// One transport or reply failure injected on the second GetSellerList call, with the text its
// message box is expected to show.
struct PageTwoFailure {
    const char* name;
    FailureMode mode;
    const char* cause;  // the connection box's second line holds this
    // A server answered (a status, a document): the box says so, not that
    // the computer may be offline.
    bool answered;
};

// Parameterised over PageTwoFailure; each case runs the same two-run scenario.
class FailureOnPageTwo : public SellerListingImportTest, public ::testing::WithParamInterface<PageTwoFailure> {};

TEST_P(FailureOnPageTwo, KeepsNothingAndSaysTheImportStoppedAndTheNextRunCompletes)
{
    add_many(250);
    // The third value delays the failure until one GetSellerList call has succeeded, so page one
    // is fetched and written before page two fails.
    production.fail({GetParam().mode, "GetSellerList", 1});
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    run();

    // Pages share one transaction, so the rows written from page one are rolled back when page two
    // fails.
    EXPECT_EQ(count(), 0) << "page one's rows go with the run";
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_TRUE(stored_start().isEmpty()) << "the window does not move";
    // The in-memory window start is also left as set before the run, so a retry asks for the same
    // range.
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2026-11-20 00:00:00"));
    // Two boxes are expected: the call's own failure, then the import's summary that wraps the
    // same text.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].icon, PromptIcon::Critical);
    const QStringList lines = shown()[0].text.split(QLatin1Char('\n'));
    // A server that answered says so; a reply that contradicts itself is its cause alone.
    ASSERT_EQ(lines.size(), GetParam().answered ? 2 : 1) << shown()[0].text.toStdString();
    if (GetParam().answered) {
        EXPECT_EQ(lines[0], QStringLiteral("A server answered, but not with eBay's reply."));
    }
    EXPECT_TRUE(lines.back().contains(QLatin1String(GetParam().cause))) << lines.back().toStdString();
    EXPECT_FALSE(shown()[0].text.contains(QLatin1String("Internet")));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Unable to complete Import"));
    // The second box repeats the first one's words, never another cause.
    EXPECT_EQ(shown()[1].text, QStringLiteral("Error occurred during the import, with message ") + shown()[0].text);
    // A transport or reply failure does not set the eBay error flag. Only a refusal that eBay
    // itself sends does, as the refused-call test expects.
    EXPECT_FALSE(ctx().ebay_error_flag);

    // The second run, with no failure injected this time, fetches both pages and adds every item
    // exactly once.
    run();
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  250 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(count(), 250);
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT COUNT(DISTINCT item) FROM seller")).toLongLong(), 250) << "no item twice";
    EXPECT_FALSE(stored_start().isEmpty());
}

// Each case pairs a failure mode with text from its cause line. Only RepeatPage is marked not
// answered: it is eBay's own reply contradicting page 1, so its box has the cause line alone.
INSTANTIATE_TEST_SUITE_P(Transport, FailureOnPageTwo,
                         ::testing::Values(PageTwoFailure{"Http500", FailureMode::Http500, "HTTP status 500", true},
                                           PageTwoFailure{"TruncatedBody", FailureMode::TruncatedBody, "cut off before its end", true},
                                           PageTwoFailure{"CutXml", FailureMode::CutXml, "came cut off or unreadable", true},
                                           PageTwoFailure{"XhtmlPage", FailureMode::XhtmlPage, "The answer is a web page", true},
                                           PageTwoFailure{"OtherDocument", FailureMode::OtherDocument,
                                                          "The answer is not eBay's reply", true},
                                           PageTwoFailure{"EmptyBody", FailureMode::EmptyBody, "came cut off or unreadable", true},
                                           PageTwoFailure{"ErrorNested100000Deep", FailureMode::DeepReply, "nested more than", true},
                                           PageTwoFailure{"PageOneAgain", FailureMode::RepeatPage, "same entries as page 1", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A reply that says more entries follow but gives no page count is treated as the last page, and
// the run stops rather than guessing.
TEST_F(SellerListingImportTest, MoreWithoutAPageCountIsTheLastPageAndTheRunStops)
{
    add_many(250);
    // With no call count, the failure applies from the first call, so only page one is ever
    // requested.
    production.fail({FailureMode::MoreWithoutPageCount, "GetSellerList"});
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    run();

    EXPECT_EQ(production.requests_for("GetSellerList").size(), 1u) << "no page is asked for after it";
    EXPECT_EQ(count(), 0) << "its rows go with the run";
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_TRUE(stored_start().isEmpty()) << "the window does not move";
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay's page 1 says there is more but gives no page count."));

    run();
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  250 Auctions Added.  0 Auctions Updated."));
    EXPECT_EQ(count(), 250);
}

// A way to make the book refuse writes, with the cause sentence the box must end with.
struct BookFailure {
    const char* name;
    // Returns the other program's hold on the book, if any, kept through the run.
    std::function<std::optional<db::Database>(test::EbayFixture&)> arrange;
    const char* cause;
};

// Parameterised over BookFailure; every case expects the same rolled-back outcome.
class BookRefusesTheRows : public SellerListingImportTest, public ::testing::WithParamInterface<BookFailure> {};

TEST_P(BookRefusesTheRows, TheBoxKeepsItsTextAndSaysWhy)
{
    // A page of rows needs new pages in the file.
    add_many(200);
    // Held in a named local so that, for InUse, the other connection and its open transaction last
    // until the test ends.
    const std::optional<db::Database> other_program = GetParam().arrange(*this);
    run();

    // Exactly one box is shown. A book refusal gets no separate eBay-call box, unlike the
    // transport failures above.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to complete Import"));
    const QString text = shown()[0].text;
    // A refused write may stop the page before its first row (the transaction
    // takes the write lock at its start), so the item named may be none.
    // Every page goes in one transaction: the box says nothing was kept.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^The import was not finished( at auction \\d+)?\\. "
                                                  "No auction of this import was kept\\.\n"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    // A locked, read-only or full book is no disk or network error: no
    // run-time error's words, and the cause as a sentence on its own line.
    EXPECT_FALSE(text.contains(QStringLiteral("Error occurred"))) << text.toStdString();
    // The cause follows the period that ends "…was kept." on its own line, as one sentence from
    // the case's cause field.
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\n") + QLatin1String(GetParam().cause))) << text.toStdString();
    EXPECT_EQ(count(), 0) << "the page's rows are rolled back";
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_TRUE(stored_start().isEmpty());
}

// Cases for a read-only book, a full book and a book locked by another connection.
INSTANTIATE_TEST_SUITE_P(
    Database, BookRefusesTheRows,
    ::testing::Values(
        BookFailure{"ReadOnly",
                    [](test::EbayFixture& t) -> std::optional<db::Database> {
                        // Turns this connection query-only, so any INSERT or UPDATE the import
                        // makes through it is refused.
                        t.book.db().execute(QStringLiteral("PRAGMA query_only = 1"));
                        return std::nullopt;
                    },
                    "The book is read-only."},
        BookFailure{"DiskFull",
                    [](test::EbayFixture& t) -> std::optional<db::Database> {
                        // Caps the file at its current page count. The 200 new rows need more
                        // pages, so the write fails as if the disk were full.
                        const QVariant pages = t.book.db().scalar(QStringLiteral("PRAGMA page_count"));
                        t.book.db().scalar(QStringLiteral("PRAGMA max_page_count = ") + pages.toString());
                        return std::nullopt;
                    },
                    "The disk is full."},
        BookFailure{"InUse",
                    [](test::EbayFixture& t) -> std::optional<db::Database> {
                        // A second connection begins an IMMEDIATE transaction and does a no-op
                        // update, taking and holding the write lock.
                        auto other = db::Database::open_existing(t.book.path());
                        other.execute(QStringLiteral("BEGIN IMMEDIATE"));
                        other.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = Ebay_hour_difference"));
                        // Returned so the caller keeps it alive. Dropping it would release the
                        // lock before the run.
                        return other;
                    },
                    "The book is in use by another program."}),
    [](const auto& info) { return std::string(info.param.name); });

// eBay's refusal on page two is shown with eBay's code and long message, and it triggers the
// sign-in page.
TEST_F(SellerListingImportTest, AnEbayErrorShowsEbaysMessageAndRequestsTheSignInPage)
{
    add_many(250);
    // Fails after one good call, so page one's rows exist in the transaction when the refusal
    // arrives.
    fake_ebay::Failure refusal{FailureMode::EbayError, "GetSellerList", 1};
    refusal.error_code = "931";
    refusal.short_message = "Auth token is invalid.";
    refusal.long_message = "Validation of the authentication token in API request failed.";
    production.fail(refusal);
    bool browser_shown = false;
    // Replaces the browser hook with a flag, so the test can check that the sign-in page was
    // requested.
    ctx().show_browser_page = [&] { browser_shown = true; };
    run();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 931"));
    // The box text is a fixed first line plus eBay's long message. The short message is not shown.
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay refused the call.\nValidation of the authentication token in API request failed."));
    EXPECT_TRUE(ctx().ebay_error_flag);
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_TRUE(browser_shown);
    EXPECT_TRUE(stored_start().isEmpty());
    EXPECT_EQ(count(), 0) << "page one is rolled back with the run";
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
}

TEST_F(SellerListingImportTest, AMissingLoginShowsTheLoginBox)
{
    // With no stored token, the run stops before any request. This path sets the eBay error flag
    // as a refusal does.
    credentials.tokens.clear();
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Login Required"));
    EXPECT_TRUE(ctx().ebay_error_flag);
}

TEST_F(SellerListingImportTest, AClosedPortIsToldByItsCauseThenInTheImportBox)
{
    // Points the endpoint at loopback port 1, which the test expects nothing to answer, so the
    // connection fails before anything is sent.
    book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
    run();
    ASSERT_EQ(shown().size(), 2u);
    // What happened, then the cause in the program's words on a line of its own.
    EXPECT_EQ(shown()[0].text, QStringLiteral("The call did not reach eBay: nothing was sent.\nThe server could not be reached."));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Unable to complete Import"));
    // The summary box quotes the first box word for word after a fixed prefix.
    EXPECT_EQ(shown()[1].text, QStringLiteral("Error occurred during the import, with message ") + shown()[0].text);
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
}

TEST_F(SellerListingImportTest, ABookLockedByAnotherProgramPastTheTimeOutSaysSoUnderTheGenericText)
{
    production.add_items({lamp("220000000001")});
    // Holds the book for 6 seconds, which the test name takes to be past the import's busy
    // time-out, so the write gives up.
    test::OtherProgramLock other(book.path(), std::chrono::milliseconds(6000));
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to complete Import"));
    const QString text = shown()[0].text;
    // A lock is reported with the import's own text, not the run-time error wording used for
    // network failures.
    EXPECT_TRUE(text.startsWith(QStringLiteral("The import was not finished")) && !text.contains(QStringLiteral("Error occurred")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QLatin1String(". No auction of this import was kept.\nThe book is in use by another program.")))
        << text.toStdString();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
}

TEST_F(SellerListingImportTest, MissingKeysNameTheSettingsToFill)
{
    // Blanking one key makes the run stop before contacting eBay, and the box names the setting
    // the user must fill.
    book.settings.set(ebayapi::setting::production_cert_id, QString());
    run();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Settings Missing"));
    EXPECT_TRUE(shown()[0].text.contains(QLatin1String("ProductionCertID")));
    // Confirms the check happens before any request, not after one fails.
    EXPECT_TRUE(production.requests().empty());
}

// Checks how listing fields map onto the row, then that a later update keeps the user's edits and
// old values that the reply omits.
TEST_F(SellerListingImportTest, TheRowFollowsTheListingOnUpdate)
{
    ItemSpec first = lamp("440000000001");
    first.subtitle = "Green glass";
    first.second_category_id = "5678";
    // A 120-character second category name. The expected category "Lamps-" plus 120 x's (126
    // characters) is cut to 100.
    first.second_category_name = std::string(120, 'x');
    // A reserve of 50.00 against a current price of 20.00 means the reserve is not met, which also
    // writes a note into Comments.
    first.reserve_price = "50.00";
    first.bid_count = 2;
    first.current_price = "20.00";
    first.high_bidder = "bob";
    first.high_bidder_email = "bob@example.com";
    first.high_bidder_feedback = 42;
    // The UK site is expected to store site id 3 and currency GBP.
    first.site = "UK";
    ItemSpec running = lamp("440000000002");
    // Fixed price with 5 listed and 2 sold stores "2 Fixed Price Sales". Its end date after the
    // run's time keeps Completed at 0.
    running.listing_type = "FixedPriceItem";
    running.quantity = 5;
    running.quantity_sold = 2;
    running.end_time = "2026-12-20T10:00:00.000Z";
    production.add_items({first, running});
    run();

    const QString a = QStringLiteral("440000000001");
    EXPECT_EQ(field(a, "subtitle").toString(), QStringLiteral("Green glass"));
    EXPECT_EQ(field(a, "category").toString(), (QStringLiteral("Lamps-") + QString(120, QLatin1Char('x'))).left(100));
    EXPECT_EQ(field(a, "category_no2").toString(), QStringLiteral("5678"));
    EXPECT_EQ(field(a, "Id").toString(), QStringLiteral("bob"));
    EXPECT_EQ(field(a, "email").toString(), QStringLiteral("bob@example.com"));
    EXPECT_EQ(field(a, "rating").toDouble(), 42.0);
    EXPECT_EQ(field(a, "siteid").toLongLong(), 3);
    EXPECT_EQ(field(a, "currency").toString(), QStringLiteral("GBP"));
    EXPECT_EQ(field(a, "Reserve_met").toLongLong(), 0);
    EXPECT_EQ(field(a, "Trans_comp").toLongLong(), 1);
    EXPECT_EQ(field(a, "Comments").toString(), QStringLiteral("Reserve not met\r\n\r\n"));
    const QString b = QStringLiteral("440000000002");
    EXPECT_EQ(field(b, "Id").toString(), QStringLiteral("2 Fixed Price Sales"));
    EXPECT_EQ(field(b, "Completed").toLongLong(), 0);
    EXPECT_EQ(field(b, "auction_type").toString(), QStringLiteral("9"));

    // The user's own work on the row stays through the next import.
    book.db().execute(QStringLiteral("UPDATE seller SET actual_ship_cost = 30000, Comments = ? WHERE item = ?"),
                      {QStringLiteral("Reserve not met\r\n\r\nCall back"), a});
    // Edits the stored reply XML directly: blanks the subtitle and removes ShippingDetails, to
    // show that absent or empty values keep what the row holds.
    production.edit([](fake_ebay::State& s) {
        for (auto& item : s.items) {
            if (item.item_id != "440000000001")
                continue;
            const auto at = item.xml.find("<SubTitle>");
            // Assumes the subtitle text set above, since the replaced length is measured from that
            // exact element.
            item.xml.replace(at, std::string("<SubTitle>Green glass</SubTitle>").size(), "<SubTitle></SubTitle>");
            const auto ship = item.xml.find("<ShippingDetails>");
            // The end index runs past the closing tag, so the whole element, tags included, is
            // erased.
            const auto end = item.xml.find("</ShippingDetails>") + std::string("</ShippingDetails>").size();
            item.xml.erase(ship, end - ship);
        }
    });
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    run();
    EXPECT_EQ(status().toStdString(), "Importing Auctions Completed.  0 Auctions Added.  2 Auctions Updated.");
    // An empty subtitle in the reply does not clear the stored one.
    EXPECT_EQ(field(a, "subtitle").toString(), QStringLiteral("Green glass")) << "an empty subtitle keeps the old";
    EXPECT_EQ(field(a, "ship_cost").toLongLong(), core::Money::from_cents(450).units()) << "no shipping keeps the old";
    // actual_ship_cost is the user's own value and survives the update.
    EXPECT_EQ(field(a, "actual_ship_cost").toLongLong(), 30000);
    EXPECT_EQ(field(a, "Comments").toString(), QStringLiteral("Reserve not met\r\n\r\nCall back")) << "noted once";
    EXPECT_EQ(field(a, "transactionid").toLongLong(), 0);
}

// A reply item that lacks an element leaves the fields it feeds as the row
// holds them; every other field follows the reply as before.
struct MissingElement {
    // Names the case. open and close bound the text cut from each reply item, while listing_type
    // and price_cents set up the listing and its expected stored price.
    const char* name;
    const char* open;   // the element cut from the item, from its start tag
    const char* close;  // to the end of its end tag
    const char* listing_type = "Chinese";
    // 8650 cents is the 86.50 current price of an auction. The fixed-price case expects 17300,
    // which matches 86.50 times its 2 sold.
    qint64 price_cents = 8650;  // as stored by the first import
};

// Parameterised over MissingElement; each case removes one element before the second run.
class ElementMissingOnUpdate : public SellerListingImportTest, public ::testing::WithParamInterface<MissingElement> {};

TEST_P(ElementMissingOnUpdate, LeavesTheFieldsItFeedsAsTheyWere)
{
    const std::string item = "440000000077";
    ItemSpec sold = lamp(item);
    sold.listing_type = GetParam().listing_type;
    // A fixed-price listing needs quantities so that QuantitySold is present to cut.
    if (sold.listing_type == "FixedPriceItem") {
        sold.quantity = 3;
        sold.quantity_sold = 2;
    }
    // Non-ASCII title and category names check that stored text survives unchanged through both
    // runs.
    sold.title = "Jugendstil Tischlampe Messing mit grünem Glasschirm, um 1910, restauriert, 48 cm hoch";
    sold.bid_count = 4;
    sold.current_price = "86.50";
    sold.high_bidder = "antiquites-dupont";
    sold.high_bidder_email = "m.dupont@example.fr";
    sold.high_bidder_feedback = 318;
    sold.category_name = "Antiquitäten & Kunst:Lampen";
    sold.second_category_id = "36412";
    sold.second_category_name = "Möbel & Wohnen:Tischleuchten";
    production.add_items({sold});
    run();
    const QStringList fields = {QStringLiteral("Id"),           QStringLiteral("email"),        QStringLiteral("rating"),
                                QStringLiteral("category"),     QStringLiteral("category_no2"), QStringLiteral("auction_type"),
                                QStringLiteral("quantity_sold"), QStringLiteral("No_bids"),     QStringLiteral("Price")};
    // Reads the one row for the item, with no Duplicated filter. at(0) assumes the first run
    // created it.
    auto stored = [&] {
        return book.db().rows(QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM seller WHERE item = ?"), {QString::fromStdString(item)}).at(0);
    };
    // Values after the first run, the baseline the second run must keep for the fields the cut
    // element feeds.
    const db::Record before = stored();
    ASSERT_EQ(before["Id"].toString(), QStringLiteral("antiquites-dupont"));
    ASSERT_EQ(before["category_no2"].toString(), QStringLiteral("36412"));

    production.edit([&](fake_ebay::State& s) {
        for (auto& listed : s.items) {
            // Cuts from the first match of the open tag to the end of the first close tag after
            // it. If the tag is not found, the test stops there.
            const auto from = listed.xml.find(GetParam().open);
            ASSERT_NE(from, std::string::npos);
            const auto to = listed.xml.find(GetParam().close, from) + std::string(GetParam().close).size();
            listed.xml.erase(from, to - from);
        }
    });
    // Rewinds the window so the edited item is returned and updated rather than skipped.
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    run();

    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));
    const db::Record after = stored();
    // Every listed field, including those the cut element does not feed, must equal its value from
    // before.
    for (const QString& f : fields)
        EXPECT_EQ(after[f], before[f]) << f.toStdString();
    // Price is also compared as money, so a change of storage units would be caught.
    EXPECT_EQ(core::Money::from_db(after["Price"]), core::Money::from_cents(GetParam().price_cents));
}

INSTANTIATE_TEST_SUITE_P(Table, ElementMissingOnUpdate,
                         ::testing::Values(MissingElement{"HighBidder", "<HighBidder>", "</HighBidder>"},
                                           MissingElement{"HighBidderEmail", "<Email>", "</Email>"},
                                           MissingElement{"HighBidderUserID", "<UserID>", "</UserID>"},
                                           MissingElement{"HighBidderFeedbackScore", "<FeedbackScore>", "</FeedbackScore>"},
                                           MissingElement{"SecondaryCategory", "<SecondaryCategory>", "</SecondaryCategory>"},
                                           MissingElement{"ListingType", "<ListingType>", "</ListingType>"},
                                           MissingElement{"BidCount", "<BidCount>", "</BidCount>"},
                                           MissingElement{"QuantitySoldOfAFixedPriceListing", "<QuantitySold>",
                                                          "</QuantitySold>", "FixedPriceItem", 17300}),
                         [](const auto& info) { return std::string(info.param.name); });

// An out-of-range total leaves only the stored price as it was. The row still counts as updated,
// and the item is named in a box.
TEST_F(SellerListingImportTest, ATotalBeyondTheRangeLeavesThePriceAsItWasAndNamesTheItem)
{
    // Seeds the item's listing row with a known price of 250000 units, the value that must
    // survive.
    book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, transactionid, Price, Duplicated) "
                                     "VALUES ('550000000001', 'alice', 'eBay', 0, 250000, 0)"));
    ItemSpec huge = lamp("550000000001");
    huge.listing_type = "FixedPriceItem";
    huge.quantity = 500000;
    huge.quantity_sold = 400000;
    // Paired with 400000 sold, this price gives a total the test expects to be out of range for
    // the book.
    huge.current_price = "92233720368547.00";
    huge.high_bidder = "bob";
    huge.high_bidder_email = "bob@example.com";
    production.add_items({huge, lamp("550000000002")});
    run();

    EXPECT_EQ(status().toStdString(), "Importing Auctions Completed.  1 Auctions Added.  1 Auctions Updated.");
    EXPECT_EQ(field(QStringLiteral("550000000001"), "Price").toLongLong(), 250000);
    // Quantity sold is still written, so only the value that would overflow is skipped.
    EXPECT_EQ(field(QStringLiteral("550000000001"), "quantity_sold").toLongLong(), 400000);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Items Not Read"));
    // The box lists each such item on its own line under one heading.
    EXPECT_EQ(book.prompter.shown[0].text,
              QStringLiteral("eBay gave values out of range for these items; they were left as they were:\nItem Number 550000000001"));
}

// A page with impossible values: each such item is refused and named, the
// rest of the page is imported, and the texts keep eBay's limits.
TEST_F(SellerListingImportTest, AHostilePageRefusesTheImpossibleItemsAndImportsTheRest)
{
    // Helper that sets a price string and quantity on a lamp, to build the impossible values
    // below.
    auto priced = [this](const char* item, const char* price, int quantity = 1) {
        ItemSpec s = lamp(item);
        s.current_price = price;
        s.quantity = quantity;
        return s;
    };
    ItemSpec undated = lamp("660000000008");
    undated.end_time = "8 Dec 2026 10:00";
    ItemSpec runaway = lamp("660000000009");
    // Control bytes and a 200000-character tail test that the stored title drops the control bytes
    // (\x01 and \x1b) and is cut to the title limit.
    runaway.title = "Brass\x01 lamp\x1b[31m, green shade " + std::string(200000, 'x');
    runaway.listing_type = "FixedPriceItem";
    runaway.quantity = 3;
    runaway.quantity_sold = 1;
    runaway.high_bidder = "dora\x07";
    runaway.high_bidder_email = "dora@example.com\r\nevil.example";
    // Ten items: 001 and 009 are importable, the other eight are each refused with one named
    // reason. Item 002 has a bad price and quantity, and its line names the price only.
    production.add_items({lamp("660000000001"), priced("660000000002", "-5.00", -1), priced("660000000003", "NaN"),
                          priced("660000000004", "inf"), priced("660000000005", "1e308"),
                          priced("660000000006", "12345678901234567890123456.00"), priced("660000000007", "9.99", -1),
                          undated, lamp("99999999999999999999999"), runaway});
    run();

    // Refused items are counted after adds and updates on the same status line.
    EXPECT_EQ(status(),
              QStringLiteral("Importing Auctions Completed.  2 Auctions Added.  0 Auctions Updated.  8 Auctions Refused."));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(count(QStringLiteral("item IN ('660000000001', '660000000009')")), 2);
    const QString title = field(QStringLiteral("660000000009"), "Title").toString();
    // The title's length equals text_limit::title exactly, so the long tail was cut, not rejected.
    EXPECT_EQ(title.size(), text_limit::title);
    // The expected start shows \x01 and \x1b removed while the printable "[31m" stays.
    EXPECT_TRUE(title.startsWith(QStringLiteral("Brass lamp[31m, green shade xxx"))) << title.left(40).toStdString();
    // The bell byte is dropped from the high bidder's name.
    EXPECT_EQ(field(QStringLiteral("660000000009"), "Id").toString(), QStringLiteral("dora"));
    // XML reads the line break as a line feed; the address is kept, never used as a recipient.
    EXPECT_EQ(field(QStringLiteral("660000000009"), "email").toString(), QStringLiteral("dora@example.com\nevil.example"));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Items Not Read"));
    EXPECT_EQ(book.prompter.shown[0].text,
              QStringLiteral("eBay gave impossible values for these items; they were not imported:"
                             "\nItem Number 660000000002: SellingStatus/CurrentPrice is below 0"
                             "\nItem Number 660000000003: SellingStatus/CurrentPrice is no number the book can hold"
                             "\nItem Number 660000000004: SellingStatus/CurrentPrice is no number the book can hold"
                             "\nItem Number 660000000005: SellingStatus/CurrentPrice is no number the book can hold"
                             "\nItem Number 660000000006: SellingStatus/CurrentPrice is no number the book can hold"
                             "\nItem Number 660000000007: Quantity is below 0"
                             "\nItem Number 660000000008: ListingDetails/EndTime is no date and time the book can read"
                             "\nItem Number 99999999999999999999999: ItemID is not eBay's number of at most 19 digits"));

    // The next run of the same page refuses them again and touches nothing else.
    ctx().from_date_string = QStringLiteral("2026-11-20 00:00:00");
    // Clears the boxes so the second run's messages can be checked on their own.
    book.prompter.shown.clear();
    // Same page again: the two good items are now updates and the same eight are refused, with no
    // rows added.
    run();
    EXPECT_EQ(status(),
              QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  2 Auctions Updated.  8 Auctions Refused."));
    EXPECT_EQ(count(), 2);
}

// With no stored window, the first request starts four weeks before eBay's time and ends a day
// after it.
TEST_F(SellerListingImportTest, TheFirstRunStartsFromTheStoredWindowOrFourWeeksBack)
{
    // eBay's clock an hour behind the machine's: the window is sent in eBay's time.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T11:00:00.000Z"; });
    run();
    // eBay's time 2026-12-12 11:00 minus 28 days gives 2026-11-14 11:00.
    EXPECT_EQ(production.requests_for("GetSellerList")[0].body_value("//StartTimeFrom"), "2026-11-14T11:00:00.000Z");
    // The end of the window is one day past eBay's time, 2026-12-13 11:00.
    EXPECT_EQ(production.requests_for("GetSellerList")[0].body_value("//StartTimeTo"), "2026-12-13T11:00:00.000Z");

    // Clearing the in-memory start and switching to end-date import makes the run read the stored
    // end-time setting instead.
    ctx().from_date_string.clear();
    ctx().import_by_end_date = true;
    book.settings.set(QStringLiteral("aliceAPI_"), QStringLiteral("sellerlist_endtime"), QStringLiteral("2026-12-01 08:00:00"));
    run();
    // The stored end time, converted to eBay's form, is sent as EndTimeFrom.
    EXPECT_EQ(production.requests_for("GetSellerList")[1].body_value("//EndTimeFrom"), "2026-12-01T08:00:00.000Z");
}

}

namespace {

// Credential source whose token lookup throws, standing in for a secret store that cannot answer.
class UnansweringStore final : public ebayapi::CredentialSource {
public:
    QString ebay_token(const QString&) const override { throw secrets::SecretStoreError(QStringLiteral("The keyring is locked.")); }
    QString ebay_password(const QString&) const override { return {}; }
};

TEST_F(SellerListingImportTest, ASecretStoreThatCannotAnswerIsSaidPlainly)
{
    UnansweringStore store;
    // A separate importer built on this store, since the fixture's importer holds the fixture's
    // credentials.
    SellerListingImport(ctx(), store).import_sellerlisting_API();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Secret Store Error"));
    // The box shows the store's own message as its text, under its own title.
    EXPECT_EQ(shown()[0].text, QStringLiteral("The keyring is locked."));
    EXPECT_TRUE(production.requests().empty());
}

}

namespace {

// An item listed twice in one page is inserted once; its second occurrence updates that row, so
// the counts are 2 added and 1 updated.
TEST_F(SellerListingImportTest, AnItemTwiceInOnePageIsAddedOnceThenUpdated)
{
    production.add_items({lamp("550000000001"), lamp("550000000002"), lamp("550000000001")});
    run();
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  2 Auctions Added.  1 Auctions Updated."));
    EXPECT_EQ(count(QStringLiteral("item = '550000000001'")), 1);
}

}

namespace {

// Counts what the import asks of the views.
class CountingViews final : public core::ViewServices {
public:
    // Both DataControl members work on the test's book. Every view hook except auction_filter does
    // nothing.
    explicit CountingViews(db::Database& db) : seller_(db), bidder_(db) {}
    // Counts how many times the import asks to reapply the view filter.
    void auction_filter() override { ++filters; }
    void do_query() override {}
    void save_data_changed() override {}
    void records_returned() override {}
    void sum_grid() override {}
    db::DataControl& seller() override { return seller_; }
    db::DataControl& Bidder() override { return bidder_; }
    const db::SqlCondition& where_clause() const override { return where_; }
    void set_where_clause(db::SqlCondition where) override { where_ = std::move(where); }
    core::ViewTable select_clause() const override { return core::ViewTable::seller; }
    void set_select_clause(core::ViewTable) override {}
    void reset_order_clause() override {}
    void refresh_grids() override {}
    void show_rows_as_read() override {}

    int filters = 0;

private:
    db::DataControl seller_;
    db::DataControl bidder_;
    db::SqlCondition where_;
};

// The filter is reapplied once after a completed run and not at all after a run that stopped.
TEST_F(SellerListingImportTest, TheViewIsReappliedOnlyAfterACompleteRun)
{
    CountingViews views(book.db());
    ctx().views = &views;
    production.add_items({lamp("660000000001")});
    run();
    EXPECT_EQ(views.filters, 1);

    // The failure applies from the first call, so this second run stops at page one.
    production.fail({FailureMode::Http500, "GetSellerList"});
    run();
    EXPECT_EQ(views.filters, 1) << "a stopped run leaves the view as it was";
    ctx().views = nullptr;
}

}

namespace {

// Three pages: pages two and three are fetched ahead while page one is written, and a failed write
// must not wait for them.
TEST_F(SellerListingImportTest, AFailedWriteAbandonsThePagesAskedForAheadAtOnce)
{
    // Three pages; the two that follow page one are asked for while it is
    // written, and eBay keeps them waiting far longer than the run may.
    add_many(450);
    const auto held_back = std::chrono::seconds(60);
    // Every GetSellerList call after the first is held back 60 seconds. times = -1 keeps the delay
    // in force for the rest of the run.
    production.fail({.mode = FailureMode::Delay, .call = "GetSellerList", .after = 1, .times = -1, .delay = held_back});
    // eBay's clock was read earlier in the session, and another program
    // holds the book: page one's write waits out the busy time-out, long
    // after the pages ahead were asked for, and fails.
    ctx().clock_offset_taken = true;
    // Another connection takes the write lock and keeps it until reset, so page one's write waits
    // out the busy time-out and fails.
    std::optional<db::Database> other_program = db::Database::open_existing(book.path());
    other_program->execute(QStringLiteral("BEGIN IMMEDIATE"));
    other_program->execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = Ebay_hour_difference"));
    const auto started = std::chrono::steady_clock::now();
    run();
    const auto took = std::chrono::steady_clock::now() - started;
    // Releases the lock before the checks, so the count and the next run can use the book.
    other_program.reset();

    // Any wait for the held-back pages would take at least 60 seconds, so finishing under 15
    // seconds shows they were abandoned.
    EXPECT_LT(took, held_back / 4) << "the run does not wait for pages it will not write";
    EXPECT_EQ(production.requests_for("GetSellerList").size(), 3u) << "pages two and three were asked for";
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to complete Import"));
    EXPECT_TRUE(shown()[0].text.endsWith(QLatin1String("\nThe book is in use by another program."))) << shown()[0].text.toStdString();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Stopped.  0 Auctions Added.  0 Auctions Updated."));
    EXPECT_TRUE(stored_start().isEmpty());

    // Removes the injected delay so the retry fetches all three pages promptly.
    production.clear_failures();
    run();
    EXPECT_EQ(count(), 450) << "the next run brings every page";
}

// With logging on, pages fetched at the same time must each write one log entry that holds its own
// request and response together.
TEST_F(SellerListingImportTest, PagesFetchedTogetherAreLoggedOneWholeEntryEach)
{
    // 900 items give five pages (four of 200 and one of 100), enough to have several fetched at
    // once.
    add_many(900);
    ctx().api_menu.logging_mnu = true;
    run();
    ASSERT_EQ(count(), 900);

    QFile file(ctx().folder_file(QStringLiteral("/logfile.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    // Entries are split on the blank line before each bracketed header, so each piece should hold
    // one call.
    const QStringList entries = log.split(QStringLiteral("\r\n\r\n["), Qt::SkipEmptyParts);
    QStringList pages;
    for (const QString& entry : entries) {
        if (!entry.contains(QLatin1String("GetSellerListRequest")))
            continue;
        // Exactly one request and one response marker per entry means entries from concurrent
        // pages were not interleaved.
        ASSERT_EQ(entry.count(QLatin1String("\r\nRequest:\r\n")), 1) << entry.left(200).toStdString();
        ASSERT_EQ(entry.count(QLatin1String("\r\nResponse:\r\n")), 1);
        const qsizetype answer = entry.indexOf(QLatin1String("\r\nResponse:\r\n"));
        static const QRegularExpression page_number(QStringLiteral("<PageNumber>(\\d+)</PageNumber>"));
        // The page number in the request half must reappear in the response half, pairing each
        // answer with its own request.
        const QString asked = page_number.match(entry.left(answer)).captured(1);
        EXPECT_EQ(page_number.match(entry.mid(answer)).captured(1), asked) << "each answer beside its own request";
        pages << asked;
    }
    // Sorted because pages fetched together may be logged in any order. Single digits sort the
    // same as text and as numbers.
    pages.sort();
    EXPECT_EQ(pages, QStringList({"1", "2", "3", "4", "5"}));
}

}

// eBay's items carry the UUID they were listed with. One that no row holds by
// number but whose UUID a row still waits under (its listing's answer was
// lost) is filed on that row, not added, and leaves the bulk collection; a
// row that holds the number keeps it, even when another row waits under the
// UUID; a waiting row that holds another item, or another account's, is not
// the item's.
TEST_F(SellerListingImportTest, AnItemIsFiledOnTheRowWaitingUnderItsUuid)
{
    // The UUID some rows wait under, stored lowercase on the test account's row and as written on
    // the other account's row.
    const std::string waited = "3A1F9C0E55B24D7A9E0C11D2F3A4B5C6";
    const std::string numbered = "5B2E7D1C66A34E8B8F1D22E3A4B5C6D7";
    ItemSpec vase = lamp("300000000002");
    vase.uuid = waited;
    vase.title = "Bohemian cranberry glass vase, gilt rim";
    ItemSpec jug = lamp("300000000003");
    jug.uuid = numbered;
    production.add_items({vase, jug});
    // Four rows: a pending bulk row for the vase, another account's row with the same UUID, a
    // waiting row under the jug's UUID, and a row that already holds the jug's number.
    book.db().execute(QStringLiteral("INSERT INTO seller (username, Title, pending, Bulk_list, post_uuid, transactionid) VALUES "
                                     "('alice', 'Vase B', 1, 1, ?, NULL), ('bob', 'Vase B', 1, 1, ?, NULL), "
                                     "('alice', 'Jug', 1, 0, ?, NULL), ('alice', 'Jug (listed)', 0, 0, NULL, 0)"),
                      {QString::fromStdString(waited).toLower(), QString::fromStdString(waited), QString::fromStdString(numbered)});
    // Gives the listed jug row its item number, so the jug is found by number before any UUID
    // match is tried.
    book.db().execute(QStringLiteral("UPDATE seller SET item = '300000000003' WHERE Title = 'Jug (listed)'"));
    // Counts every row of every account. The run must add none, since both items go onto existing
    // rows.
    const qint64 rows = count(QStringLiteral("1"));
    run();

    EXPECT_EQ(status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  2 Auctions Updated."));
    EXPECT_EQ(count(QStringLiteral("1")), rows);
    const QString vase_id = QStringLiteral("300000000002");
    EXPECT_EQ(count(QStringLiteral("item = '300000000002'")), 1);
    // The vase is filed on the test account's waiting row even though the stored UUID differs in
    // case from eBay's.
    EXPECT_EQ(field(vase_id, "username").toString(), QStringLiteral("alice"));
    EXPECT_EQ(field(vase_id, "Title").toString(), QString::fromStdString(vase.title));
    // Filing clears the bulk and pending marks and the stored UUID.
    EXPECT_EQ(field(vase_id, "Bulk_list").toInt(), 0);
    EXPECT_EQ(field(vase_id, "pending").toInt(), 0);
    EXPECT_TRUE(field(vase_id, "post_uuid").isNull()) << "the import recorded the listing's answer";
    // The seller is told, as a retry's 488 tells, that eBay holds it as first sent.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Listings Recorded"));
    EXPECT_TRUE(book.prompter.shown[0].text.contains(QStringLiteral("Item Number 300000000002"))) << book.prompter.shown[0].text.toStdString();
    // The box uses the same held_as_first_sent() wording the retry path uses, so the two stay in
    // step.
    EXPECT_TRUE(book.prompter.shown[0].text.contains(sellerimport::held_as_first_sent()));
    EXPECT_EQ(count(QStringLiteral("item = '300000000003'")), 1);
    EXPECT_EQ(field(QStringLiteral("300000000003"), "Title").toString(), QStringLiteral("Brass lamp"));
    // The jug's waiting row keeps no item number, because the row holding the number took the
    // item.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT count(*) FROM seller WHERE Title = 'Jug' AND item IS NULL")).toInt(), 1)
        << "the number's own row took the item";
    // The other account's row under the same UUID is left in the bulk collection.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT Bulk_list FROM seller WHERE username = 'bob'")).toInt(), 1);
}
