/*
 * Exercises the seller list bar and the import commands behind its items against the fake eBay. It
 * covers the Import Wizard chain of seller events, listings and transactions, the Full Import
 * period dialog, Quick Import, Get Current Transactions, and the single-auction and buyer imports.
 * SellerListBar wires ListBarRules and ImportCommands to the import functions through one context
 * and credential set; tests then read the calls sent, the boxes shown, the window's page and busy
 * state, and the rows stored. Parameterized suites run one expectation over many cases: chain
 * stops, lost connections, answers without an item, ways of leaving the dialog, period options,
 * far-off eBay clocks, and a book that refuses an import's writes.
 */
#include "qstring_printer.h"
#include "buyerimport/account_fee_import.h"
#include "buyerimport/bidder_item_import.h"
#include "buyerimport/bidder_transaction_id.h"
#include "buyerimport/buying_list_import.h"
#include "core/setting_values.h"
#include "ebayapi/ebay_clock.h"
#include "import_fixture.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_window.h"
#include "support/book_lock.h"
#include "support/page_window.h"
#include "sellerimport/import_commands.h"
#include "sellerimport/item_refresh.h"
#include "sellerimport/seller_events_import.h"
#include "sellerimport/seller_listing_import.h"
#include "sellerimport/transactions_import.h"
#include "sellerimport/widgets/import_days_frm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <optional>
#include <tuple>

using namespace gavelry;

namespace {

using test::PageWindow;

// The seller list bar with the imports behind its items, against the fake eBay.
class SellerListBar : public test::ImportTest {
public:
    // The book kind is a constructor argument so a derived fixture can ask for a read-only or
    // small-disk book before the base builds it. The browser-page hook records the page on the
    // test window, which is how tests see that a sign-in was asked for.
    explicit SellerListBar(test::TempBook::File file = test::TempBook::File::writable) : test::ImportTest(file)
    {
        ctx().show_browser_page = [this] { window.page = navigation::browser_page; };
        rules.build_at_load();
    }

    // Wires each list bar command to its import on this fixture's context and credentials. The
    // listing import goes through listing_import so that before_listings can run first.
    navigation::ListBarCommands commands()
    {
        navigation::ListBarCommands c;
        c.import_sellerevents_API = [this] { sellerimport::import_sellerevents_API(ctx(), credentials); };
        c.import_sellerlisting_API = [this] { listing_import(); };
        c.import_seller_transactions_API = [this] { sellerimport::import_seller_transactions_API(ctx(), credentials); };
        c.import_seller_getitem_API = [this] { sellerimport::import_seller_getitem_API(ctx(), credentials); };
        c.import_sell_btn = [this] { import_commands.import_sell_btn(); };
        return c;
    }
    void listing_import()
    {
        if (before_listings)
            before_listings();
        sellerimport::SellerListingImport(ctx(), credentials).import_sellerlisting_API();
    }
    // Runs as the listing import starts (another program taking the book).
    std::function<void()> before_listings;
    // The clock the program's wiring gives the period menus and the dialog.
    std::function<QDateTime()> ebay_now()
    {
        // Each call measures eBay's time through the context before an import; the period menus
        // and the dialog count their windows from it, as the far-clock cases show.
        return [this] { return ebayapi::ebay_now_before_import(ctx(), credentials); };
    }

    // Seller layout, "Tasks" group: 2 "Import Wizard", 4 "Full Import w/Options".
    void click(int item) { rules.ctListBar1_ItemClick(1, item); }

    // Declared before rules and import_commands, which take it in their initializers; members are
    // built in declaration order, so it exists first.
    PageWindow window;
    navigation::ListBar bar;
    // Built with commands() during construction, so every command lambda captures this fixture.
    navigation::ListBarRules rules{ctx(), window, bar, commands()};
    // The hooks ImportCommands uses to change page, open the period dialog and run the imports;
    // the single-auction transactions hook is left empty.
    sellerimport::ImportCommands import_commands{
        ctx(), {.show_list_page = [this] { window.page = navigation::list_page; },
                .show_import_days_frm = [this] { sellerimport::show_import_days_frm(ctx(), ebay_now(), nullptr); },
                .import_sellerlisting_API = [this] { listing_import(); },
                .import_seller_transactions_API = [this] { sellerimport::import_seller_transactions_API(ctx(), credentials); },
                .import_seller_transactions_singleauctiononly_API = {},
                .ebay_now = ebay_now()}};
};

TEST_F(SellerListBar, ImportWizardRunsEventsListingsAndTransactionsInTurn)
{
    // One auction and its one sale at the same price, 12.50.
    production.add_items({{.item_id = "110000000001", .current_price = "12.50", .bid_count = 1, .high_bidder = "dave"}});
    add_transactions({{.item_id = "110000000001", .transaction_id = "7001", .listing_type = "Chinese", .price = "12.50"}});
    click(2);

    // The wizard's chain in order, after one time request.
    EXPECT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList", "GetSellerTransactions"}));
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(window.page, navigation::list_page);
    EXPECT_FALSE(window.busy);
    // The auction's sale is written onto its listing row.
    EXPECT_EQ(rows().size(), 1u);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: 1"));
    // The total is the single row's 12.50, not the auction and its sale added together.
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: $12.50"));
}

TEST_F(SellerListBar, ImportWizardStopsAfterAnEbayErrorOfTheListingImport)
{
    // eBay rejects the listing call with code 931 and these messages.
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetSellerList", .error_code = "931",
                     .short_message = "Auth token is invalid.",
                     .long_message = "Validation of the authentication token in API request failed."});
    click(2);

    EXPECT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList"}));
    // Two boxes: the eBay error, then the wizard's summary of the steps done and not done.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 931"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay refused the call.\nValidation of the authentication token in API request failed."));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Import Wizard Stopped"));
    EXPECT_EQ(shown()[1].text, QStringLiteral("Imported: seller events.\nNot imported: listings, sales transactions."));
    EXPECT_TRUE(ctx().ebay_error_flag);
    // The browser page's next refresh opens eBay's sign-in page.
    EXPECT_TRUE(ctx().signin_page_request);
    // The sign-in request leaves the window on the browser page instead of the list page.
    EXPECT_EQ(window.page, navigation::browser_page);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A failure the next import would meet again is shown once and ends the chain.
struct ChainStopCase {
    // Also used as the test's name and in its printed parameter.
    const char* name;
    // Sets up the failure on the fixture before the wizard is clicked.
    std::function<void(SellerListBar&)> arrange;
    // Every call expected to reach the fake eBay, in order; empty when the chain stops before any
    // call.
    QStringList calls;
    const char* title;
    // Whether the stop asks for eBay's sign-in page, which also leaves the window on the browser
    // page.
    bool signin_requested;
    // What the wizard says went in and what did not, when it stopped after a first step.
    const char* summary = nullptr;
};

// gtest prints a parameter through PrintTo, so failure messages name the case instead of dumping
// its bytes.
void PrintTo(const ChainStopCase& c, std::ostream* os) { *os << c.name; }

class ImportWizardStop : public SellerListBar, public ::testing::WithParamInterface<ChainStopCase> {};

TEST_P(ImportWizardStop, OneBoxAndNoFurtherCall)
{
    const ChainStopCase& c = GetParam();
    c.arrange(*this);
    click(2);

    EXPECT_EQ(calls_sent(), c.calls);
    // The summary box follows the error box only for cases that stopped after a first step.
    ASSERT_EQ(shown().size(), c.summary ? 2u : 1u);
    EXPECT_EQ(shown()[0].title, QString::fromLatin1(c.title));
    if (c.summary) {
        EXPECT_EQ(shown()[1].title, QStringLiteral("Import Wizard Stopped"));
        EXPECT_EQ(shown()[1].text, QString::fromLatin1(c.summary));
    }
    EXPECT_EQ(ctx().signin_page_request, c.signin_requested);
    EXPECT_EQ(window.page, c.signin_requested ? navigation::browser_page : navigation::list_page);
    // The chain flag is cleared whichever way the chain stopped.
    EXPECT_FALSE(ctx().import_chain_running);
    EXPECT_FALSE(window.busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Six failure cases, each test named after its case by the last argument.
INSTANTIATE_TEST_SUITE_P(
    Failures, ImportWizardStop,
    ::testing::Values(
        ChainStopCase{"KeysMissing",
                      [](SellerListBar& t) {
                          // An empty cert id stops the chain before any call is sent.
                          t.book.settings.set(ebayapi::setting::production_cert_id, QString());
                      },
                      {}, "eBay Settings Missing", false},
        // Nothing goes to eBay without a token: the sign-in is asked for at once.
        ChainStopCase{"NoToken", [](SellerListBar& t) { t.credentials.tokens.clear(); }, {}, "Login Required", true},
        ChainStopCase{"InvalidToken",
                      [](SellerListBar& t) {
                          // The time request goes out, and the token is refused there as Error
                          // 931, so the listings are never reached.
                          t.credentials.tokens["alice"] = "expired-token";
                      },
                      {"GeteBayOfficialTime"}, "Error 931", true},
        ChainStopCase{"NoConnection",
                      [](SellerListBar& t) {
                          // Nothing answers there, so no call counts as sent.
                          t.book.settings.set(ebayapi::setting::production_endpoint,
                                                                              QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
                      },
                      {}, "eBay Call Failed", false},
        ChainStopCase{"ConnectionLostAtTheListings",
                      [](SellerListBar& t) {
                          // Events have gone in by the time the listings fail, so the summary
                          // names them as imported.
                          t.production.fail(
                              {.mode = fake_ebay::FailureMode::Http500, .call = "GetSellerList", .times = -1});
                      },
                      // The server answered: its box says so, not that the computer may be offline.
                      {"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList"}, "eBay Call Failed", false,
                      "Imported: seller events.\nNot imported: listings, sales transactions."},
        ChainStopCase{"ConnectionLostAtTheTransactions",
                      [](SellerListBar& t) {
                          // The listings are stored before the transactions answer comes cut off,
                          // so the summary names both earlier steps.
                          t.production.fail(
                              {.mode = fake_ebay::FailureMode::TruncatedBody, .call = "GetSellerTransactions", .times = -1});
                      },
                      // A cut answer is a server's answer too.
                      {"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList", "GetSellerTransactions"},
                      "eBay Call Failed", false,
                      "Imported: seller events, listings.\nNot imported: sales transactions."}),
    [](const auto& info) { return std::string(info.param.name); });

// The issue's own case: the listings are stored, then the answer to the
// transactions call is lost after eBay did its work.
TEST_F(SellerListBar, ImportWizardThatLosesTheTransactionsSaysWhatWentInAndWhatDidNot)
{
    // One auction with five bids and a long title containing non-ASCII text.
    production.add_items({{.item_id = "110000000031",
                           .title = "Porzellan Kaffeeservice Rosenthal Maria Weiß, 6 Personen, 21 Teile, sehr guter Zustand",
                           .current_price = "89.00", .bid_count = 5, .high_bidder = "k.mueller",
                           .high_bidder_email = "k.mueller@example.de"}});
    // The sale of that auction, whose answer is then cut off.
    add_transactions({{.item_id = "110000000031", .transaction_id = "2600117743", .listing_type = "Chinese", .price = "89.00"}});
    production.fail({.mode = fake_ebay::FailureMode::TruncatedBody, .call = "GetSellerTransactions", .times = -1});
    click(2);

    const auto stored = rows();
    ASSERT_EQ(stored.size(), 1u) << "the listing went in";
    EXPECT_EQ(stored[0]["Id"].toString(), QStringLiteral("k.mueller"));
    EXPECT_TRUE(stored[0]["status_log"].isNull()) << "the sale did not";
    ASSERT_EQ(shown().size(), 2u);
    // The answer came cut: a server answered.
    EXPECT_EQ(shown()[0].text, QStringLiteral("A server answered, but not with eBay's reply.\nThe answer was cut off before its end."));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Import Wizard Stopped"));
    // The summary is an information box, not an error.
    EXPECT_EQ(shown()[1].icon, core::PromptIcon::Information);
    EXPECT_EQ(shown()[1].text, QStringLiteral("Imported: seller events, listings.\nNot imported: sales transactions."));
}

// Every import road tells a lost connection the same way: the connection box
// with the transport's cause on a line beneath its standard text.
struct ImportRoad {
    const char* name;
    const char* call;
    // Runs the road's import on the fixture.
    std::function<void(SellerListBar&)> run;
    const char* second_title;  // the road's own box after the first; nullptr: none
};

void PrintTo(const ImportRoad& r, std::ostream* os) { *os << r.name; }

// Refreshes the seller view's current row through the single-auction import.
void refresh_listing(SellerListBar& t)
{
    sellerimport::import_seller_getitem_API(t.ctx(), t.credentials);
}

// Puts one buyer row in the Bidder view, makes it current, then refreshes it through GetItem.
// ASSERT_TRUE here returns only from this helper, so without a current row the import is not run
// and the caller's box check fails instead.
void buyers_get_auction_details(SellerListBar& t)
{
    t.book.db().execute(QStringLiteral("INSERT INTO Bidder (item, username, site, Title, Duplicated, Contact) "
                                       "VALUES ('230000000088', 'alice', 'eBay', ?, 0, 0)"),
                        {QStringLiteral("Leica Summicron 50mm f/2 M-Mount, Glas klar, Blende gängig")});
    t.views.Auction_type_lst_Click(QStringLiteral("Bidder"));
    t.views.auction_filter();
    ASSERT_TRUE(t.views.Bidder().has_current());
    buyerimport::import_bidder_getitem_API(t.ctx(), t.credentials);
}

class LostConnectionOnEveryRoad : public SellerListBar, public ::testing::WithParamInterface<ImportRoad> {};

TEST_P(LostConnectionOnEveryRoad, ShowsTheCauseUnderTheStandardText)
{
    const ImportRoad& road = GetParam();
    // One alice listing row with site id 77, shown as the seller view's current row for the roads
    // that act on one auction.
    add_row(QStringLiteral("item, username, site, Title, siteid, transactionid, Duplicated"),
            {QStringLiteral("110000000051"), QStringLiteral("alice"), QStringLiteral("eBay"),
             QStringLiteral("Vintage Kodak Retina IIa Messsucherkamera mit Ledertasche, geprüft"), 77, 0, 0});
    ctx().views = &views;
    views.auction_filter();
    ASSERT_TRUE(views.seller().has_current());
    // The road's call answers with HTTP 500.
    production.fail({.mode = fake_ebay::FailureMode::Http500, .call = road.call, .times = -1});
    road.run(*this);

    ASSERT_EQ(shown().size(), road.second_title ? 2u : 1u);
    // The server answered: the box says so, not that the computer may be offline.
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("A server answered, but not with eBay's reply.\n"
                                              "The server answered with HTTP status 500."));
    if (road.second_title) {
        EXPECT_EQ(shown()[1].title, QString::fromLatin1(road.second_title));
        // It repeats the cause, never the system's words for no connection.
        EXPECT_TRUE(shown()[1].text.endsWith(QStringLiteral("\nThe server answered with HTTP status 500.")))
            << shown()[1].text.toStdString();
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Nine roads. The Import Wizard meets the failure at its events step, and only Listings and Fees
// add a second box of their own.
INSTANTIATE_TEST_SUITE_P(
    Roads, LostConnectionOnEveryRoad,
    ::testing::Values(
        ImportRoad{"Listings", "GetSellerList", [](SellerListBar& t) { t.listing_import(); }, "Unable to complete Import"},
        ImportRoad{"Transactions", "GetSellerTransactions",
                   [](SellerListBar& t) { sellerimport::import_seller_transactions_API(t.ctx(), t.credentials); },
                   nullptr},
        ImportRoad{"ThisAuctionOnly", "GetItemTransactions",
                   [](SellerListBar& t) {
                       sellerimport::import_seller_transactions_singleauctiononly_API(t.ctx(), t.credentials);
                   },
                   nullptr},
        ImportRoad{"SellerEvents", "GetSellerEvents",
                   [](SellerListBar& t) { sellerimport::import_sellerevents_API(t.ctx(), t.credentials); },
                   nullptr},
        ImportRoad{"SingleRefresh", "GetItem", refresh_listing, nullptr},
        ImportRoad{"BuyersGetAuctionDetails", "GetItem", buyers_get_auction_details, nullptr},
        ImportRoad{"BuyerLists", "GetMyeBayBuying",
                   [](SellerListBar& t) { buyerimport::import_biddingwatchinglist_API(t.ctx(), t.credentials); },
                   nullptr},
        ImportRoad{"Fees", "GetAccount",
                   [](SellerListBar& t) { buyerimport::AccountFeeImport(t.ctx(), t.credentials).import_account_API(); },
                   "Unable to complete Import"},
        ImportRoad{"ImportWizard", "GetSellerEvents", [](SellerListBar& t) { t.click(2); }, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// eBay's answer without the item: the standard text, and beneath it what was missing.
class AnswerWithoutTheItem : public LostConnectionOnEveryRoad {};

TEST_P(AnswerWithoutTheItem, SaysSoUnderTheStandardText)
{
    add_row(QStringLiteral("item, username, site, Title, siteid, transactionid, Duplicated"),
            {QStringLiteral("110000000051"), QStringLiteral("alice"), QStringLiteral("eBay"),
             QStringLiteral("Vintage Kodak Retina IIa Messsucherkamera mit Ledertasche, geprüft"), 77, 0, 0});
    ctx().views = &views;
    views.auction_filter();
    // GetItem answers success, but the reply holds no item.
    production.set_responder("GetItem", [](const fake_ebay::Call& call, fake_ebay::State&) {
        return fake_ebay::Reply{200, fake_ebay::success_reply(call, "")};
    });
    // Only the road's run is used here; its call and second_title are not read.
    GetParam().run(*this);

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 91"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("Object variable or With block variable not set\neBay's answer held no item."));
}

// Only the two roads that call GetItem apply.
INSTANTIATE_TEST_SUITE_P(Roads, AnswerWithoutTheItem,
                         ::testing::Values(ImportRoad{"SingleRefresh", "GetItem", refresh_listing, nullptr},
                                           ImportRoad{"BuyersGetAuctionDetails", "GetItem", buyers_get_auction_details, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// Outside the wizard the imports report as they always did.
TEST_F(SellerListBar, QuickImportAloneStillShowsItsOwnBoxes)
{
    book.settings.set(ebayapi::setting::production_endpoint, QStringLiteral("http://127.0.0.1:1/ws/api.dll"));
    // Item 3, Quick Import, with no server: one connection box and no wizard summary, as there is
    // no chain.
    click(3);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("The call did not reach eBay: nothing was sent.\nThe server could not be reached."));
}

// "Full Import w/Options": the period dialog in front of the listing import.
class FullImport : public SellerListBar {
protected:
    // The dialog opens modally inside the click, so the action is queued on a zero timer; it runs
    // from the dialog's own event loop, once the form is the active modal widget. ASSERT_NE in the
    // lambda returns only from the lambda.
    void when_shown(std::function<void(sellerimport::ImportDaysForm&)> act)
    {
        QTimer::singleShot(0, [act = std::move(act)] {
            auto* form = qobject_cast<sellerimport::ImportDaysForm*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr);
            act(*form);
        });
    }
};

enum class Leave { CancelButton, Escape, CloseBox };

class LeavingThePeriodDialog : public FullImport, public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingThePeriodDialog, CancelsTheImport)
{
    // Values the dialog must leave unchanged when it is left without importing.
    ctx().from_date_string = QStringLiteral("2026-12-01 00:00:00");
    ctx().import_by_end_date = false;
    when_shown([](sellerimport::ImportDaysForm& form) {
        switch (GetParam()) {
        case Leave::CancelButton:
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("Cancel_btn")), Qt::LeftButton);
            break;
        case Leave::Escape: QTest::keyClick(&form, Qt::Key_Escape); break;
        case Leave::CloseBox: form.close(); break;
        }
    });
    click(4);

    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Cancelled"));
    // Leaving the dialog sends nothing, not even the time request.
    EXPECT_TRUE(production.requests().empty());
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2026-12-01 00:00:00"));
    EXPECT_FALSE(ctx().import_by_end_date);
    EXPECT_EQ(setting(core::setting::sellerlist_starttime), QStringLiteral("<absent>"));
    EXPECT_EQ(setting(core::setting::sellerlist_endtime), QStringLiteral("<absent>"));
}

INSTANTIATE_TEST_SUITE_P(Ways, LeavingThePeriodDialog, ::testing::Values(Leave::CancelButton, Leave::Escape, Leave::CloseBox),
                         [](const auto& info) {
                             return info.param == Leave::CancelButton ? "CancelButton"
                                    : info.param == Leave::Escape     ? "Escape"
                                                                      : "CloseBox";
                         });

struct OptionCase {
    const char* name;
    // True picks the starting option, import_from_opt_0, whose window is sent as StartTimeFrom;
    // false keeps the ending option and EndTimeFrom.
    bool starting;
    // Text set in days_completed_lst.
    const char* period;
    const char* from_tag;
    const char* sent_from;
};

class ImportNowOption : public FullImport, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(ImportNowOption, SendsTheChosenWindowAndKeepsOnlyItsKey)
{
    const OptionCase& c = GetParam();
    // eBay's now is 11:00 UTC on 12 December; every From below counts back from it.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T11:00:00.000Z"; });
    when_shown([c](sellerimport::ImportDaysForm& form) {
        if (c.starting)
            QTest::mouseClick(form.findChild<QRadioButton*>(QStringLiteral("import_from_opt_0")), Qt::LeftButton);
        form.findChild<QComboBox*>(QStringLiteral("days_completed_lst"))->setCurrentText(QString::fromLatin1(c.period));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("import_now_btn")), Qt::LeftButton);
    });
    click(4);

    ASSERT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerList"}));
    const auto request = sent("GetSellerList")[0];
    EXPECT_EQ(request.body_value((std::string("//") + c.from_tag).c_str()), c.sent_from);
    EXPECT_EQ(window.page, navigation::list_page);
    // The listing import keeps eBay's stamp under the option's key; the other stays unset.
    const auto& used = c.starting ? core::setting::sellerlist_starttime : core::setting::sellerlist_endtime;
    const auto& other = c.starting ? core::setting::sellerlist_endtime : core::setting::sellerlist_starttime;
    EXPECT_EQ(setting(used), QStringLiteral("2026-12-12 11:00:00"));
    EXPECT_EQ(setting(other), QStringLiteral("<absent>"));
}

// With no stored stamp, Since Last Update goes back 28 days to 14 November, Last 2 Days to 10
// December, Last 7 Days to 5 December and Last 30 Days to 12 November.
INSTANTIATE_TEST_SUITE_P(
    Options, ImportNowOption,
    ::testing::Values(OptionCase{"EndingSinceLastUpdate", false, "Since Last Update", "EndTimeFrom", "2026-11-14T11:00:00.000Z"},
                      OptionCase{"EndingLast2Days", false, "Last 2 Days", "EndTimeFrom", "2026-12-10T11:00:00.000Z"},
                      OptionCase{"StartingLast7Days", true, "Last 7 Days", "StartTimeFrom", "2026-12-05T11:00:00.000Z"},
                      OptionCase{"StartingLast30Days", true, "Last 30 Days", "StartTimeFrom", "2026-11-12T11:00:00.000Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-price listing of four with one sale, imported through the list bar
// in either order: Get Current Transactions and Full Import w/Options, then
// Quick Import (Changed) after eBay retitled the listing.
enum class SaleOrder { TransactionsFirst, ListingsFirst };

// Used for gtest's messages and, through PrintToString, for the test names.
void PrintTo(SaleOrder order, std::ostream* os)
{
    *os << (order == SaleOrder::TransactionsFirst ? "TransactionsFirst" : "ListingsFirst");
}

class ListingAndSale : public FullImport, public ::testing::WithParamInterface<SaleOrder> {
protected:
    // Attaches the fixture's views to the context before any test body runs.
    ListingAndSale() { ctx().views = &views; }

    // The starting option over the last 30 days, which reaches back from 12 December to 12
    // November and so covers the listing's start on 1 December.
    void full_import()
    {
        when_shown([](sellerimport::ImportDaysForm& form) {
            QTest::mouseClick(form.findChild<QRadioButton*>(QStringLiteral("import_from_opt_0")), Qt::LeftButton);
            form.findChild<QComboBox*>(QStringLiteral("days_completed_lst"))->setCurrentText(QStringLiteral("Last 30 Days"));
            QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("import_now_btn")), Qt::LeftButton);
        });
        click(4);
    }
};

TEST_P(ListingAndSale, EachOrderGivesOneListingRowAndOneSaleRow)
{
    const std::string title = "Hand-thrown stoneware mug, speckled oatmeal glaze, 350 ml, dishwasher safe, set of 4";
    // Four for sale at 25.00, one of them sold.
    production.add_items({{.item_id = "110000000001", .title = title, .listing_type = "FixedPriceItem",
                           .start_time = "2026-12-01T10:00:00.000Z", .end_time = "2026-12-31T10:00:00.000Z",
                           .start_price = "25.00", .current_price = "25.00", .quantity = 4, .quantity_sold = 1}});
    // That one sale, to a buyer with a two-line street address.
    add_transactions({{.item_id = "110000000001", .transaction_id = "6101", .title = title, .price = "25.00", .quantity = 1,
                       .buyer_id = "erin_k", .buyer_email = "erin@example.com", .ship_to_name = "Erin Kowalczyk",
                       .street1 = "42 Southeast Ash Street", .street2 = "Apartment 4B", .city = "Portland", .state = "OR",
                       .postal_code = "97205"}});
    if (GetParam() == SaleOrder::TransactionsFirst) {
        // Item 7, Get Current Transactions, stores the sale before any listing row exists.
        click(7);
        full_import();
        // The stored sale row is not the listing row, so the full import adds the listing row
        // beside it.
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  1 Auctions Added.  0 Auctions Updated."));
    } else {
        full_import();
        click(7);
    }
    const std::string retitled = "Hand-thrown stoneware mug, oatmeal glaze, 350 ml, three left of four, dishwasher safe";
    production.edit([&](fake_ebay::State& state) {
        std::string& xml = state.items.front().xml;
        // 7 is the length of '<Title>', so the replaced span is only the old title text; the new
        // mod time marks the item as changed.
        const auto from = xml.find("<Title>") + 7;
        xml.replace(from, xml.find("</Title>") - from, retitled);
        state.items.front().mod_time = "2026-12-12T10:30:00.000Z";
    });
    click(3);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Auctions Completed.  0 Auctions Added.  1 Auctions Updated."));

    // A listing row may hold transactionid as null or 0.
    const auto listing = rows(QStringLiteral("item = '110000000001' AND IFNULL(transactionid, 0) = 0"));
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_EQ(listing[0]["Title"].toString(), QString::fromStdString(retitled));
    // The listing row shows one sale in both orders.
    EXPECT_EQ(listing[0]["quantity_sold"].toLongLong(), 1);
    EXPECT_EQ(listing[0]["has_sales"].toLongLong(), 1);
    const auto sale = rows(QStringLiteral("item = '110000000001' AND transactionid <> 0"));
    ASSERT_EQ(sale.size(), 1u);
    EXPECT_EQ(sale[0]["transactionid"].toLongLong(), 6101);
    // The sale row keeps the title it was sold under, not the new one.
    EXPECT_EQ(sale[0]["Title"].toString(), QString::fromStdString(title));
    EXPECT_EQ(sale[0]["email"].toString(), QStringLiteral("erin@example.com"));
    // The view's Total counts the sale once, not the listing's price beside it.
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: $25.00"));
    EXPECT_TRUE(shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Orders, ListingAndSale, ::testing::Values(SaleOrder::TransactionsFirst, SaleOrder::ListingsFirst),
                         [](const auto& info) { return ::testing::PrintToString(info.param); });

// eBay's clock years from the computer's (2026-12-12 12:00): every window
// counts back from eBay's now and ends a day after it, as eBay allows no
// window longer than 120 days.
struct FarClockCase {
    const char* name;
    const char* ebay_now;
    const char* from;
    const char* to;
};

class FarClock : public FullImport, public ::testing::WithParamInterface<FarClockCase> {
protected:
    // Sets eBay's time before the body runs, for both tests of the suite.
    FarClock()
    {
        const FarClockCase& c = GetParam();
        production.edit([&c](fake_ebay::State& s) { s.official_time = c.ebay_now; });
    }
};

TEST_P(FarClock, ThePeriodDialogsWindowIsEbays)
{
    const FarClockCase& c = GetParam();
    when_shown([](sellerimport::ImportDaysForm& form) {
        QTest::mouseClick(form.findChild<QRadioButton*>(QStringLiteral("import_from_opt_0")), Qt::LeftButton);
        form.findChild<QComboBox*>(QStringLiteral("days_completed_lst"))->setCurrentText(QStringLiteral("Last 7 Days"));
        QTest::mouseClick(form.findChild<QPushButton*>(QStringLiteral("import_now_btn")), Qt::LeftButton);
    });
    click(4);

    ASSERT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerList"}));
    // Seven days back from eBay's now, and one day past it.
    EXPECT_EQ(sent("GetSellerList")[0].body_value("//StartTimeFrom"), c.from);
    EXPECT_EQ(sent("GetSellerList")[0].body_value("//StartTimeTo"), c.to);
}

TEST_P(FarClock, TheTransactionPeriodsWindowIsEbays)
{
    const FarClockCase& c = GetParam();
    import_commands.import_transactions_period(4);  // 7 days back

    ASSERT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerTransactions"}));
    EXPECT_EQ(sent("GetSellerTransactions")[0].body_value("//ModTimeFrom"), c.from);
    EXPECT_EQ(sent("GetSellerTransactions")[0].body_value("//ModTimeTo"), c.to);
}

// 2029-06-01 minus 7 days is 25 May, and 2024-03-01 minus 7 days is 23 February, because February
// 2024 has 29 days; each To is the day after eBay's now.
INSTANTIATE_TEST_SUITE_P(
    Clocks, FarClock,
    ::testing::Values(FarClockCase{"EbayYearsAhead", "2029-06-01T08:00:00.000Z", "2029-05-25T08:00:00.000Z", "2029-06-02T08:00:00.000Z"},
                      FarClockCase{"EbayYearsBehind", "2024-03-01T20:00:00.000Z", "2024-02-23T20:00:00.000Z", "2024-03-02T20:00:00.000Z"}),
    [](const auto& info) { return std::string(info.param.name); });

// A period typed in another letter case is no period, Enter or click alike:
// the start stays as it was and nothing is saved.
TEST_F(FullImport, APeriodInAnotherLetterCaseIsNotTakenOnEnter)
{
    // The start that a period the dialog cannot read leaves in place.
    ctx().from_date_string = QStringLiteral("2026-12-01 00:00:00");
    when_shown([](sellerimport::ImportDaysForm& form) {
        auto* period = form.findChild<QComboBox*>(QStringLiteral("days_completed_lst"));
        period->lineEdit()->clear();
        // Typed in lower case, then Enter, which still starts the import.
        QTest::keyClicks(period->lineEdit(), QStringLiteral("last day"));
        QTest::keyClick(period->lineEdit(), Qt::Key_Return);
    });
    click(4);

    ASSERT_EQ(sent("GetSellerList").size(), 1u);
    // The unchanged start, sent in eBay's format.
    EXPECT_EQ(sent("GetSellerList")[0].body_value("//EndTimeFrom"), "2026-12-01T00:00:00.000Z");
}

}

namespace {

// n listing specs with consecutive ids from 110000100000 and one long title.
std::vector<fake_ebay::ItemSpec> lamps(int n)
{
    std::vector<fake_ebay::ItemSpec> items;
    for (int i = 0; i < n; ++i) {
        fake_ebay::ItemSpec s;
        s.item_id = std::to_string(110000100000 + i);
        s.title = "Art Deco chrome desk lamp with green glass shade, working, rewired 2021, 1930s";
        items.push_back(s);
    }
    return items;
}

}

// eBay refuses the seller events, then the listings lose their second page:
// the summary names no step as imported, for none went in.
TEST_F(SellerListBar, ImportWizardNamesOnlyTheStepsThatWentIn)
{
    // Two hundred fifty lamps give the listings more than one page, so the failure set after the
    // first call stops them partway.
    production.add_items(lamps(250));
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetSellerEvents"});
    production.fail({.mode = fake_ebay::FailureMode::Http500, .call = "GetSellerList", .after = 1, .times = -1});
    click(2);

    EXPECT_FALSE(calls_sent().contains(QStringLiteral("GetSellerTransactions")));
    ASSERT_FALSE(shown().empty());
    for (const auto& s : shown())
        EXPECT_FALSE(s.text.contains(QStringLiteral("Imported: seller events"))) << s.text.toStdString();
    EXPECT_EQ(shown().back().title, QStringLiteral("Import Wizard Stopped"));
    EXPECT_EQ(shown().back().text, QStringLiteral("Imported: nothing.\nNot imported: seller events, listings, sales transactions."));
    // Not even the listings' first page was kept.
    EXPECT_EQ(rows().size(), 0u);
}

// The book taken by another program as the listings are written: the chain
// ends there with its summary, and the transactions step never meets the
// same lock with a box of its own.
TEST_F(SellerListBar, ImportWizardEndsAtALockedBookInTheListings)
{
    production.add_items(lamps(3));
    std::optional<test::HeldBookLock> other;
    // The lock is taken as the listing import starts, after the events step has gone in.
    before_listings = [&] { other.emplace(book.path()); };
    click(2);
    // Released only once the chain has ended.
    other.reset();

    EXPECT_EQ(calls_sent(), (QStringList{"GeteBayOfficialTime", "GetSellerEvents", "GetSellerList"}));
    ASSERT_EQ(shown().size(), 2u);
    // The step's box speaks of its own rows; the summary of the steps before it.
    EXPECT_EQ(shown()[0].text, QStringLiteral("The import was not finished. No auction of this import was kept.\n"
                                              "The book is in use by another program."));
    EXPECT_EQ(shown()[1].title, QStringLiteral("Import Wizard Stopped"));
    EXPECT_EQ(shown()[1].text, QStringLiteral("Imported: seller events.\nNot imported: listings, sales transactions."));
    EXPECT_FALSE(ctx().import_chain_running);
    EXPECT_FALSE(window.busy);
}

namespace {

// The book refuses an import's rows: another program holds it past the
// wait, the seller may not write it, or its disk is full.
enum class Refusal { Locked, ReadOnly, DiskFull };

struct RefusedRoad {
    const char* name;
    // What eBay holds for the road to write, and the rows it goes onto.
    std::function<void(SellerListBar&)> arrange;
    std::function<void(SellerListBar&)> run;
    // What the box says was not done and what was kept.
    const char* not_done;
    const char* kept;
};

using RefusedCase = std::tuple<RefusedRoad, Refusal>;

// The refusal decides which book the fixture opens; Locked needs a writable book, whose lock is
// taken later in the test.
test::TempBook::File book_for(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Locked: return test::TempBook::File::writable;
    case Refusal::ReadOnly: return test::TempBook::File::read_only;
    case Refusal::DiskFull: return test::TempBook::File::on_small_disk;
    }
    // Reached only by a value outside the enum.
    return test::TempBook::File::writable;
}

// The cause line that each refusal puts under the box text.
const char* cause_of(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Locked: return "The book is in use by another program.";
    case Refusal::ReadOnly: return "The book is read-only.";
    case Refusal::DiskFull: return "The disk is full.";
    }
    return "";
}

// The suffix of each test name, such as ListingsLocked.
std::string refusal_name(Refusal refusal)
{
    switch (refusal) {
    case Refusal::Locked: return "Locked";
    case Refusal::ReadOnly: return "ReadOnly";
    case Refusal::DiskFull: return "DiskFull";
    }
    return {};
}

class BookRefusesTheImport : public SellerListBar, public ::testing::WithParamInterface<RefusedCase> {
public:
    // GetParam picks the book's kind before SellerListBar builds the book.
    BookRefusesTheImport() : SellerListBar(book_for(std::get<1>(GetParam()))) {}

    // Every auction, sale, fee and buyer row of the book, field by field.
    QStringList book_rows()
    {
        QStringList out;
        for (const char* table : {"seller", "Bidder"})
            for (const db::Record& r : book.db().rows(QStringLiteral("SELECT rowid, * FROM ") + QLatin1String(table) +
                                                      QStringLiteral(" ORDER BY rowid"))) {
                QStringList fields;
                for (int i = 0; i < r.field_count(); ++i)
                    fields << r.field_name(i) + QLatin1Char('=') + r.value_at(i).toString();
                out << fields.join(QLatin1Char('|'));
            }
        return out;
    }

    // A listing row of alice's shown in the seller view, as the single-auction roads need.
    void seller_row_shown(const char* item)
    {
        add_row(QStringLiteral("item, username, site, Title, siteid, transactionid, Duplicated"),
                {QString::fromLatin1(item), QStringLiteral("alice"), QStringLiteral("eBay"),
                 QStringLiteral("Vintage Kodak Retina IIa Messsucherkamera mit Ledertasche, geprüft"), 0, 0, 0});
        ctx().views = &views;
        views.auction_filter();
        ASSERT_TRUE(views.seller().has_current());
    }
    // A buyer row of alice's shown in the buyer view.
    void buyer_row_shown(const char* item)
    {
        // A buyer row of auction type '7', made current in the Bidder view.
        book.db().execute(QStringLiteral("INSERT INTO Bidder (item, username, site, Title, Duplicated, Contact, auction_type) "
                                         "VALUES (?, 'alice', 'eBay', ?, 0, 0, '7')"),
                          {QString::fromLatin1(item), QStringLiteral("Leica Summicron 50mm f/2 M-Mount, Glas klar, Blende gängig")});
        ctx().views = &views;
        views.Auction_type_lst_Click(QStringLiteral("Bidder"));
        views.auction_filter();
        ASSERT_TRUE(views.Bidder().has_current());
    }
    // One sale of the item to k.mueller at 89.00 under transaction 2600117743.
    void sale_of(const char* item)
    {
        add_transactions({{.item_id = item, .transaction_id = "2600117743", .listing_type = "FixedPriceItem", .price = "89.00",
                           .buyer_id = "k.mueller", .buyer_email = "k.mueller@example.de"}});
    }
};

TEST_P(BookRefusesTheImport, TheBoxSaysWhatWasNotDoneWhatWasKeptAndWhy)
{
    const auto& [road, refusal] = GetParam();
    // The DiskFull case is skipped where the small disk is not there, and the skip message says
    // why.
    if (refusal == Refusal::DiskFull && !book.small_disk_absent().isEmpty())
        GTEST_SKIP() << book.small_disk_absent().toStdString();
    road.arrange(*this);
    // Taken after arrange, so rows the arrange stored count as kept and only the import's writes
    // could differ.
    const QStringList before = book_rows();

    std::optional<test::HeldBookLock> other;
    // Taken after arrange and the snapshot, so only the import meets the lock.
    if (refusal == Refusal::Locked)
        other.emplace(book.path());
    if (refusal == Refusal::DiskFull) {
        // Filled after arrange and the snapshot, so only the import's writes meet the full disk.
        ASSERT_TRUE(book.fill_disk());
    }
    road.run(*this);
    // Releases the lock if it was taken; otherwise it does nothing.
    other.reset();

    ASSERT_EQ(shown().size(), 1u) << shown().size();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to complete Import"));
    // For Listings under ReadOnly this is 'The import was not finished. No auction of this import
    // was kept.' followed by a line 'The book is read-only.'
    EXPECT_EQ(shown()[0].text, QLatin1String(road.not_done) + QLatin1Char(' ') + QLatin1String(road.kept) + QLatin1Char('\n') +
                                   QLatin1String(cause_of(refusal)));
    // Nothing kept, and the book holds exactly that.
    EXPECT_EQ(book_rows(), before);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(window.busy);
}

// Presses Import Now with the dialog's default choices, queued on a zero timer like when_shown.
void full_import_now(SellerListBar& t)
{
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<sellerimport::ImportDaysForm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("import_now_btn")), Qt::LeftButton);
    });
    t.click(4);
}

// The road lambdas take SellerListBar&. Roads that need sale_of or the shown-row helpers cast to
// BookRefusesTheImport, which holds because this table is only used by that suite.
const RefusedRoad refused_roads[] = {
    {"Listings", [](SellerListBar& t) { t.production.add_items(lamps(3)); }, [](SellerListBar& t) { t.listing_import(); },
     "The import was not finished.", "No auction of this import was kept."},
    {"FullImportWithOptions", [](SellerListBar& t) { t.production.add_items(lamps(3)); }, full_import_now,
     "The import was not finished.", "No auction of this import was kept."},
    {"QuickImport", [](SellerListBar& t) { t.production.add_items(lamps(3)); }, [](SellerListBar& t) { t.click(3); },
     "The import was not finished.", "No auction of this import was kept."},
    {"ImportWizard", [](SellerListBar& t) { t.production.add_items(lamps(3)); }, [](SellerListBar& t) { t.click(2); },
     "The import was not finished.", "No auction of this import was kept."},
    {"Transactions",
     [](SellerListBar& t) {
         t.production.add_items(lamps(1));
         static_cast<BookRefusesTheImport&>(t).sale_of("110000100000");
     },
     [](SellerListBar& t) { sellerimport::import_seller_transactions_API(t.ctx(), t.credentials); },
     "The import was not finished.", "No sale of this import was kept."},
    {"ThisAuctionOnly",
     [](SellerListBar& t) {
         auto& f = static_cast<BookRefusesTheImport&>(t);
         f.production.add_items(lamps(1));
         f.seller_row_shown("110000100000");
         f.sale_of("110000100000");
     },
     [](SellerListBar& t) { sellerimport::import_seller_transactions_singleauctiononly_API(t.ctx(), t.credentials); },
     "The import was not finished.", "No sale of this import was kept."},
    {"SingleRefresh",
     [](SellerListBar& t) {
         t.production.add_items(lamps(1));
         static_cast<BookRefusesTheImport&>(t).seller_row_shown("110000100000");
     },
     [](SellerListBar& t) { sellerimport::import_seller_getitem_API(t.ctx(), t.credentials); },
     "The import was not finished at auction 110000100000.", "No auction of this import was kept."},
    {"Fees",
     [](SellerListBar& t) {
         // A completed alice auction that ended 5 December, and one legacy account page with a
         // 0.35 fee entry for it.
         t.add_row(QStringLiteral("item, username, site, Completed, \"End\""),
                   {QStringLiteral("110000100000"), QStringLiteral("alice"), QStringLiteral("eBay"), 1,
                    QStringLiteral("2026-12-05 10:00:00")});
         t.production.edit([](fake_ebay::State& s) {
             s.legacy_account_pages = {{"<Entry><Date>2026-12-11 10:00:00</Date><Number>71</Number><ItemNumber>110000100000"
                                        "</ItemNumber><Type>1</Type><Memo>fee</Memo><Debit>0.35</Debit><Credit>0.00</Credit>"
                                        "<Balance>1.00</Balance></Entry>"}};
         });
     },
     [](SellerListBar& t) { buyerimport::AccountFeeImport(t.ctx(), t.credentials).import_account_API(); },
     "The import was not finished.", "No auction fee of this import was kept."},
    {"BuyerLists",
     [](SellerListBar& t) {
         // One watched item ending 14 December.
         t.production.edit([](fake_ebay::State& s) {
             fake_ebay::ItemSpec watched;
             watched.item_id = "230000000088";
             watched.end_time = "2026-12-14T10:00:00.000Z";
             s.buyer_lists["WatchList"].push_back(fake_ebay::item_xml(watched));
         });
     },
     [](SellerListBar& t) { buyerimport::import_biddingwatchinglist_API(t.ctx(), t.credentials); },
     "The import was not finished.", "No auction of this import was kept."},
    {"BuyersGetAuctionDetails",
     [](SellerListBar& t) {
         t.production.add_items({{.item_id = "230000000088", .current_price = "41.00", .bid_count = 3}});
         static_cast<BookRefusesTheImport&>(t).buyer_row_shown("230000000088");
     },
     [](SellerListBar& t) { buyerimport::import_bidder_getitem_API(t.ctx(), t.credentials); },
     "The import was not finished at auction 230000000088.", "No auction of this import was kept."},
    {"BuyersTransactionId",
     [](SellerListBar& t) {
         auto& f = static_cast<BookRefusesTheImport&>(t);
         // A fixed-price item shown in the buyer view, with a sale whose transaction id the road
         // must store.
         f.production.add_items({{.item_id = "230000000088", .listing_type = "FixedPriceItem"}});
         f.buyer_row_shown("230000000088");
         f.sale_of("230000000088");
     },
     [](SellerListBar& t) { buyerimport::import_bidder_transactionid_API(t.ctx(), t.credentials); },
     "The import was not finished at auction 230000000088.", "No transaction id of this import was kept."},
};

}

// Eleven roads times three refusals make 33 tests, each named road then refusal.
INSTANTIATE_TEST_SUITE_P(Roads, BookRefusesTheImport,
                         ::testing::Combine(::testing::ValuesIn(refused_roads),
                                            ::testing::Values(Refusal::Locked, Refusal::ReadOnly, Refusal::DiskFull)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + refusal_name(std::get<1>(info.param));
                         });
