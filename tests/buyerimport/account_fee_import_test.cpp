/*
 * Tests the seller list bar's fee import. Picking an item from the Import Auction Fees menu
 * chooses a start date, runs the account statement import against a fake eBay service, and writes
 * each statement entry's fee into its seller row. The FeeMenu fixture wires the list bar rules to
 * FeeImportMenu, which calls AccountFeeImport; choose() right-clicks the bar and picks a menu item
 * by caption. The tests check several things: the window counted from eBay's clock, the pages
 * asked, where each fee lands, the stored start for the next run, the clock offset and the files
 * written. They also check that any failure rolls back every page and keeps the old start.
 */
#include "sellerimport/qstring_printer.h"
#include "buyerimport/account_fee_import.h"
#include "buyerimport/fee_import_menu.h"
#include "core/setting_values.h"
#include "fee_import_fixture.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_window.h"
#include "support/page_window.h"
#include "support/zone_for.h"

#include <QApplication>
#include <QFile>

using namespace gavelry;

namespace {

using test::PageWindow;

// The seller list bar's "Import Auction Fees" with the account fee import behind its menu.
class FeeMenu : public test::FeeImportTest {
protected:
    FeeMenu()
    {
        // Page changes are recorded in window; a request to show the browser page sets
        // browser_page there, which the eBay error test checks.
        ctx().show_browser_page = [this] { window.page = navigation::browser_page; };
        // Builds the list bar's groups and items before any test right-clicks it.
        rules.build_at_load();
    }

    navigation::ListBarCommands commands()
    {
        navigation::ListBarCommands c;
        // The list bar passes a chosen fees item on through import_fees_period, which here goes to
        // the FeeImportMenu.
        c.import_fees_period = [this](int item) { menu.chosen(item); };
        return c;
    }

    // Right-clicks "Import Auction Fees" (Tasks group, item 8) and picks the menu item by caption.
    void choose(const char* caption)
    {
        std::vector<navigation::PeriodMenuItem> items;
        // popup is set for this call only and copies the shown items so they can be searched by
        // caption; it fails the test if any other period menu opens.
        popup = [&](navigation::PeriodMenu which, std::span<const navigation::PeriodMenuItem> shown) {
            ASSERT_EQ(which, navigation::PeriodMenu::fees);
            items.assign(shown.begin(), shown.end());
        };
        rules.ctListBar1_RightClick(1, 8);
        // The item is chosen by its index in the shown list, found through its caption, so a
        // change in menu order does not break the test.
        for (size_t i = 0; i < items.size(); ++i)
            if (std::string_view(items[i].caption) == caption) {
                rules.period_menu_chosen(navigation::PeriodMenu::fees, int(i));
                return;
            }
        // Reached only when no caption matched; the test goes on but is marked failed.
        ADD_FAILURE() << "no menu item " << caption;
    }

    PageWindow window;
    navigation::ListBar bar;
    // Empty until choose() sets it; the lambda given to rules checks for that, so a popup outside
    // choose() does nothing.
    navigation::PeriodMenuPopup popup;
    // The lambdas capture this and reach popup and menu only when called, by which time every
    // member exists.
    navigation::ListBarRules rules{ctx(), window, bar, commands(),
                                   [this](navigation::PeriodMenu m, std::span<const navigation::PeriodMenuItem> i) {
                                       if (popup)
                                           popup(m, i);
                                   }};
    buyerimport::AccountFeeImport importer{ctx(), credentials};
    // The links show the list page, run the API import, and ask the importer for eBay's time
    // before a run, which the dated items count back from.
    buyerimport::FeeImportMenu menu{ctx(),
                                    {.show_list_page = [this] { window.page = navigation::list_page; },
                                     .import_account_API = [this] { importer.import_account_API(); },
                                     .ebay_now = [this] { return importer.ebay_now_before_run(); }}};
};

// The statement of three pages against rows A to D.
class ThreeMonths : public FeeMenu, public ::testing::WithParamInterface<const char*> {
protected:
    ThreeMonths()
    {
        const QVariant null;
        a = add_row(QStringLiteral("item, username, site, Id, Completed, \"End\""),
                    {"270011", userid, "eBay", "winner_12", 1, "2026-11-30 10:00:00"});
        // Row b shares item 270042 with row c; the expectations show the final value entry lands
        // on c, and b stays NULL.
        b = add_row(QStringLiteral("item, username, site, Id, Completed, \"End\""),
                    {"270042", userid, "eBay", "3 Store Sales", 0, "2026-12-30 10:00:00"});
        c = add_row(QStringLiteral("item, username, site, Id, Completed, \"End\", transactionid"),
                    {"270042", userid, "eBay", "winner_731", 1, "2026-12-01 10:00:00", 5501});
        // Row d already holds reference 4720, and the new reference goes in front of it.
        d = add_row(QStringLiteral("item, username, site, Id, Completed, \"End\", fee_ref_no"),
                    {"270077", userid, "eBay", "winner_9", 1, "2026-11-28 10:00:00", "4720 "});
        // The same item under another account is never touched.
        other = add_row(QStringLiteral("item, username, site, Completed, \"End\""),
                        {"270011", "alice", "eBay", 1, "2026-12-05 10:00:00"});
        // Three statement pages. Entry 73 names item 0, which no row has, and entry 76 carries
        // code 999; neither is among the five fees counted (71, 72, 74, 75, 77).
        production.edit([](fake_ebay::State& s) {
            s.legacy_account_pages = {
                {entry("71", "270011", "1", "0.35"), entry("72", "270077", "48", "0.25"), entry("73", "0", "1", "0.35")},
                {entry("74", "270042", "5", "-2.40"), entry("75", "270011", "57", "0.00", "0.20")},
                {entry("76", "270011", "999", "1.00"), entry("77", "270011", "9", "0.00", "0.10")},
            };
        });
        // Each page's reply gives a later eBay time; the last, 11:00:03, becomes the stored start.
        ebay_time_per_page({"2026-12-12T11:00:01.000Z", "2026-12-12T11:00:02.000Z", "2026-12-12T11:00:03.000Z"});
        // Sets both the context's locale and Qt's default, so the same expected amount strings
        // must hold under en_US and de_DE alike.
        ctx().locale = QLocale(QString::fromLatin1(GetParam()));
        QLocale::setDefault(ctx().locale);
    }
    // Restores Qt's default locale so later tests do not run under de_DE.
    ~ThreeMonths() override { QLocale::setDefault(QLocale::c()); }

    // Worked from the pages: row a gets 0.35 from code 1 and the 0.20 and 0.10 credits as negative
    // amounts. Its references are listed newest first as 77 75 71 with a trailing space. Row c's
    // -2.40 is stored as 2.40.
    void expect_fees_in_place()
    {
        EXPECT_EQ(money(a, "fee_insertion"), QStringLiteral("0.35"));
        EXPECT_EQ(money(a, "fee_reserve_credit"), QStringLiteral("-0.20"));
        EXPECT_EQ(money(a, "fee_nosale_credit"), QStringLiteral("-0.10"));
        EXPECT_EQ(money(a, "fee_credit_insertion"), QStringLiteral("<null>"));
        EXPECT_EQ(row_of(a).value("fee_ref_no").toString(), QStringLiteral("77 75 71 "));
        EXPECT_EQ(money(c, "fee_final_value"), QStringLiteral("2.40"));
        EXPECT_EQ(row_of(c).value("fee_ref_no").toString(), QStringLiteral("74 "));
        EXPECT_EQ(money(b, "fee_final_value"), QStringLiteral("<null>"));
        EXPECT_TRUE(row_of(b).value("fee_ref_no").isNull());
        EXPECT_EQ(money(d, "fee_gallery"), QStringLiteral("0.25"));
        EXPECT_EQ(row_of(d).value("fee_ref_no").toString(), QStringLiteral("72 4720 "));
        EXPECT_TRUE(row_of(other).value("fee_ref_no").isNull());
        EXPECT_EQ(money(other, "fee_insertion"), QStringLiteral("<null>"));
    }

    // Row ids returned by add_row, kept so the rows can be read back.
    qint64 a = 0, b = 0, c = 0, d = 0, other = 0;
};

TEST_P(ThreeMonths, ForLastThreeMonthsAddsEachFeeToItsRow)
{
    // A stale total is shown first so the test can tell that the run replaces it with the total of
    // the view shown.
    book.status_bar.show_total(QStringLiteral("stale"));
    choose("For Last 3 Months");

    // Three pages in the fake statement give three GetAccount calls, asking pages 1 to 3.
    EXPECT_EQ(pages_asked(), (QStringList{"1", "2", "3"}));
    for (const auto& request : sent()) {
        // Every page asks for the same window: 2026-09-13 11:00:00 is 90 days before eBay's
        // 2026-12-12 11:00.
        EXPECT_NE(request.body.find("\r\n<BeginDate >2026-09-13 11:00:00</BeginDate >\r\n"), std::string::npos);
        EXPECT_EQ(request.header("X-EBAY-API-SITEID"), "0");
        EXPECT_EQ(request.header("X-EBAY-API-DETAIL-LEVEL"), "0");
    }
    expect_fees_in_place();
    EXPECT_TRUE(shown().empty());
    // The count leaves out entries that found no row.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Fees Completed.  5 Auction Fees Added.  "));
    EXPECT_EQ(ctx().selection.status, QStringLiteral("All Auctions"));
    EXPECT_EQ(views.seller().record_count(), 4);
    expect_total_of_the_view_shown();
    EXPECT_EQ(window.page, navigation::list_page);
    // The stored start is the eBay time of the last page read.
    EXPECT_EQ(modtime(), QStringLiteral("2026-12-12 11:00:03"));
    // The wait cursor is gone and the import flag is cleared once the run ends.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(ctx().import_writing_flag);
}

TEST_P(ThreeMonths, SinceLastImportAgainAddsNothing)
{
    choose("For Last 3 Months");
    // Clears the first run's requests so only the second run's requests are counted.
    production.clear_requests();
    choose("Since Last Import");

    // The stored start is today: the last two days are asked again, counted
    // from eBay's clock (11:00 GMT).
    ASSERT_EQ(pages_asked(), (QStringList{"1", "2", "3"}));
    // The begin is two days before the stored start, so recent entries are read again. The
    // unchanged fees and the zero count show they are not added twice.
    EXPECT_NE(sent()[0].body.find("<BeginDate >2026-12-10 11:00:00</BeginDate >"), std::string::npos);
    expect_fees_in_place();
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Fees Completed.  0 Auction Fees Added.  "));
}

// Each ThreeMonths test runs once per locale name.
INSTANTIATE_TEST_SUITE_P(Locales, ThreeMonths, ::testing::Values("en_US", "de_DE"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(FeeMenu, DatedItemsStoreTheirStartFirst)
{
    const struct {
        const char* caption;
        const char* start;
    } cases[] = {
        {"For Last Month", "2026-11-12 11:00:00"},
        {"For Last 2 Months", "2026-10-13 11:00:00"},
        {"For Last 3 Months", "2026-09-13 11:00:00"},
        {"For Last 4 Months", "2026-08-14 11:00:00"},
    };
    // Each case counts 30 days per month back from eBay's 2026-12-12 11:00. One month gives
    // 2026-11-12, and four months give 120 days back, 2026-08-14.
    for (const auto& c : cases) {
        production.clear_requests();
        choose(c.caption);
        ASSERT_EQ(sent().size(), 1u) << c.caption;
        EXPECT_NE(sent()[0].body.find(std::string("<BeginDate >") + c.start + "</BeginDate >"), std::string::npos)
            << c.caption;
    }
}

// eBay's clock years from the computer's (2026-12-12 12:00): the dated items
// count back from eBay's now, the end the run sends.
TEST_F(FeeMenu, DatedItemsCountBackFromEbaysClock)
{
    const struct {
        const char* ebay_now;
        const char* begin;
        const char* end;
    } cases[] = {
        {"2029-06-01T08:00:00.000Z", "2029-05-02 08:00:00", "2029-06-01 08:00:00"},
        {"2024-03-01T20:00:00.000Z", "2024-01-31 20:00:00", "2024-03-01 20:00:00"},
    };
    // Worked: 30 days before 2029-06-01 08:00 is 2029-05-02. Before 2024-03-01 20:00, across the
    // leap day, it is 2024-01-31. The end is eBay's now.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ebay_now);
        // Cleared so each case reads eBay's clock afresh instead of keeping the offset from the
        // case before.
        ctx().clock_offset_taken = false;
        production.edit([&](fake_ebay::State& s) { s.official_time = c.ebay_now; });
        production.clear_requests();
        choose("For Last Month");
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_NE(sent()[0].body.find(std::string("<BeginDate >") + c.begin + "</BeginDate >"), std::string::npos) << sent()[0].body;
        EXPECT_EQ(sent()[0].body_value("//EndDate"), c.end);
    }
}

TEST_F(FeeMenu, SinceLastImportWithoutAStoredStartAsksForFourMonths)
{
    // With no stored start, the run asks from 120 days before eBay's 2026-12-12 11:00.
    choose("Since Last Import");
    ASSERT_EQ(sent().size(), 1u);
    // Counted back from eBay's clock (11:00 GMT).
    EXPECT_NE(sent()[0].body.find("<BeginDate >2026-08-14 11:00:00</BeginDate >"), std::string::npos);
    EXPECT_EQ(window.page, navigation::list_page);
}

TEST_F(FeeMenu, TheRequestIsTheLegacyBodyWithoutSecretsInItsFile)
{
    choose("Since Last Import");
    const auto requests = sent();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    // The GetAccount body starts with the XML declaration and the token, XML-escaped, in
    // RequestToken, and ends with the EndDate element.
    EXPECT_EQ(request.header("X-EBAY-API-CALL-NAME"), "GetAccount");
    EXPECT_EQ(request.body.rfind("<?xml version='1.0' encoding='utf-8'?>\r\n<request>\r\n<RequestToken>AgAAAA&lt;tok&gt;&amp;en+/x==</"
                                 "RequestToken>\r\n<DetailLevel>0</DetailLevel>\r\n",
                                 0),
              0u);
    EXPECT_TRUE(request.body.ends_with("</EndDate>\r\n</request>"));

    const QByteArray lastrequest = file("lastrequest.xml");
    // The request file in the book's folder shows the token as ****, with none of its text.
    EXPECT_TRUE(lastrequest.contains("<RequestToken>****</RequestToken>"));
    EXPECT_FALSE(lastrequest.contains("tok&gt;"));
    // 0x0077 covers QFile's group and other permission bits, so none of these files grants any
    // access beyond its owner.
    for (const char* name : {"lastrequest.xml", "account.xml", "last_seller_import.xml"})
        EXPECT_EQ(QFile(book.folder() + QLatin1Char('/') + QLatin1String(name)).permissions() & 0x0077, 0) << name;
    // The reply is written to both files, which must match byte for byte.
    EXPECT_EQ(file("account.xml"), file("last_seller_import.xml"));
    EXPECT_TRUE(file("account.xml").contains("<Account>"));
}

TEST_F(FeeMenu, WithoutUseAuthThePasswordIsSentButNeverWritten)
{
    // With use_Auth off, the request carries user id and password instead of a token.
    ctx().api_menu.use_Auth = false;
    credentials.passwords[userid] = QStringLiteral("se<cret");
    production.edit([](fake_ebay::State& s) { s.passwords["harbourlane"] = "se<cret"; });
    choose("Since Last Import");
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_NE(sent()[0].body.find("<request>\r\n<RequestUserId>harbourlane</RequestUserId>\r\n"
                                  "<RequestPassword>se&lt;cret</RequestPassword>\r\n<DetailLevel>"),
              std::string::npos);
    // The password, XML-escaped in the body, is absent from the request file.
    EXPECT_FALSE(file("lastrequest.xml").contains("se&lt;cret"));
    EXPECT_TRUE(shown().empty());
}

// eBay's clock against the book's (2026-12-12 12:00).
TEST_F(FeeMenu, TheFirstReplyOfTheProgramRunSetsTheHourOffset)
{
    // Book clock 12:00 against eBay's 10:00 gives an offset of -2 hours.
    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T10:00:00.000Z"; });
    choose("Since Last Import");
    EXPECT_EQ(hour_difference().toInt(), -2);
    EXPECT_TRUE(ctx().clock_offset_taken);
    EXPECT_EQ(ctx().ebay_time, QDateTime(QDate(2026, 12, 12), QTime(10, 0)));

    production.edit([](fake_ebay::State& s) { s.official_time = "2026-12-12T13:00:00.000Z"; });
    choose("Since Last Import");
    // The offset was already taken in this run, so eBay moving to 13:00 leaves it at -2.
    EXPECT_EQ(hour_difference().toInt(), -2);

    // The program starts again.
    core::AppContext restarted(book.settings, book.prompter, book.clock, book.status_bar, book.folder(),
                               QStringLiteral("/lv.mdb"), db::Database::open_existing(book.path()));
    restarted.selection.userid = userid;
    buyerimport::AccountFeeImport(restarted, credentials).import_account_API();
    EXPECT_EQ(hour_difference().toInt(), 1);
    EXPECT_TRUE(restarted.clock_offset_taken);
}

// The statement's window is eBay's time, measured before the first request
// of a run, whatever zone the machine keeps its clock in.
TEST_F(FeeMenu, TheFirstWindowIsSentInEbaysTimeWhateverTheMachinesZone)
{
    // The machine's zone changes what its noon is in UTC, but the window follows eBay's time. In
    // New York noon is 17:00 UTC, so 120 days back is 2026-08-14 17:00:00.
    struct Case {
        const char* zone;
        const char* ebay_now;  // the machine's noon in UTC, as eBay's clock says it
        const char* begin;     // 120 days back: no start is stored yet
        const char* end;
    };
    for (const Case& c : {Case{"America/New_York", "2026-12-12T17:00:05.000Z", "2026-08-14 17:00:00", "2026-12-12 17:00:00"},
                          Case{"Asia/Tokyo", "2026-12-12T03:00:05.000Z", "2026-08-14 03:00:00", "2026-12-12 03:00:00"}}) {
        SCOPED_TRACE(c.zone);
        const test::ZoneFor zone(c.zone);
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(12, 0)));
        // Removing the stored start makes the run fall back to 120 days.
        book.settings.remove(userid + QStringLiteral("API_"), QStringLiteral("account_modtime"));
        ASSERT_EQ(modtime(), QStringLiteral("<absent>"));
        ctx().clock_offset_taken = false;
        production.edit([&](fake_ebay::State& s) { s.official_time = c.ebay_now; });
        production.clear_requests();

        // Runs the import directly, without the menu, so the call list shows that the run itself
        // asks eBay's time first.
        buyerimport::AccountFeeImport(ctx(), credentials).import_account_API();

        std::vector<std::string> calls;
        for (const auto& r : production.requests())
            calls.push_back(r.call_name);
        // GeteBayOfficialTime must come before GetAccount, since the window is measured from its
        // answer.
        EXPECT_EQ(calls, (std::vector<std::string>{"GeteBayOfficialTime", "GetAccount"}));
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_NE(sent()[0].body.find(std::string("<BeginDate >") + c.begin + "</BeginDate >"), std::string::npos) << sent()[0].body;
        EXPECT_EQ(sent()[0].body_value("//EndDate"), c.end);
    }
}

// A copy made by duplicate-with-id is never an entry's row: the item's
// listing row takes the entry even where the copy comes first in view order,
// and an item whose only row left is a copy has its entries passed over.
TEST_F(FeeMenu, ACopyNeverTakesAnEntry)
{
    const QString fields = QStringLiteral("item, username, site, Id, Completed, \"End\", Title, Duplicated");
    const QString title = QStringLiteral("Lot de 12 assiettes en faïence de Gien, décor Pivoines, années 1950, TBE");
    // Duplicated 1 marks a copy. Item 270501 has only a copy, so its entries 81 and 82 find no
    // row.
    const qint64 only_copy = add_row(fields, {"270501", userid, "eBay", "No Bids", 1, "2026-12-20 10:00:00", title, 1});
    const qint64 later_copy = add_row(fields, {"270502", userid, "eBay", "No Bids", 1, "2026-12-24 10:00:00", title, 1});
    // The listing row of 270502 ends earlier than its copy, yet takes entries 83 and 84.
    const qint64 listing = add_row(fields, {"270502", userid, "eBay", "No Bids", 1, "2026-12-04 10:00:00", title, 0});
    production.edit([](fake_ebay::State& s) {
        s.legacy_account_pages = {{entry("81", "270501", "1", "0.35"), entry("82", "270501", "9", "0.00", "0.35"),
                                   entry("83", "270502", "1", "0.35"), entry("84", "270502", "10", "0.00", "0.35")}};
    });
    choose("Since Last Import");

    // Only 83 and 84 are counted; 81 and 82 are passed over.
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Fees Completed.  2 Auction Fees Added.  "));
    for (const qint64 copy : {only_copy, later_copy}) {
        EXPECT_TRUE(row_of(copy).value("fee_ref_no").isNull()) << copy;
        EXPECT_EQ(money(copy, "fee_insertion"), QStringLiteral("<null>")) << copy;
        EXPECT_EQ(money(copy, "fee_nosale_credit"), QStringLiteral("<null>")) << copy;
    }
    EXPECT_EQ(money(listing, "fee_insertion"), QStringLiteral("0.35"));
    EXPECT_EQ(money(listing, "fee_nosale_credit"), QStringLiteral("-0.35"));
    EXPECT_EQ(row_of(listing).value("fee_ref_no").toString(), QStringLiteral("84 83 "));
    EXPECT_TRUE(shown().empty());
}

// Pages 2 and 3 (or 3 and 4) were never read: the run stopped, and the next
// one asks again from the same start.
TEST_F(FeeMenu, AReplyMisstatingItsPageStopsTheRunAndKeepsTheStart)
{
    const struct {
        // page_said is the page number every reply claims, with four pages said. Claiming 3, the
        // run asks page 1 then page 4 and stops; claiming 1, it stops after page 2.
        int page_said;
        QStringList asked;
    } cases[] = {{3, {"1", "4"}}, {1, {"1", "2"}}};
    for (const auto& c : cases) {
        // The start is reset in each case so the check below shows the stopped run never moved it.
        book.settings.set(core::setting::account_modtime, QStringLiteral("2026-12-01 08:00:00"), userid);
        production.clear_requests();
        production.edit([&](fake_ebay::State& s) {
            s.legacy_account_page_number_said = c.page_said;
            s.legacy_account_total_pages_said = 4;
        });
        choose("Since Last Import");
        EXPECT_EQ(pages_asked(), c.asked) << c.page_said;
        // Stopped, with no fee counted, even though page one was read.
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Fees Stopped.  0 Auction Fees Added.  ")) << c.page_said;
        EXPECT_EQ(modtime(), QStringLiteral("2026-12-01 08:00:00")) << c.page_said;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// Failures on page 2 of two: the run keeps nothing, page 1's fee included,
// and the start stays, so the next run asks for both pages again.
class FeeFailure : public FeeMenu {
protected:
    FeeFailure()
    {
        // One row with one entry on each of two pages, so a failure on page two shows whether page
        // one's write survives.
        a = add_row(QStringLiteral("item, username, site, Completed, \"End\""), {"270011", userid, "eBay", 1, "2026-11-30 10:00:00"});
        production.edit([](fake_ebay::State& s) {
            s.legacy_account_pages = {{entry("71", "270011", "1", "0.35")}, {entry("77", "270011", "9", "0.00", "0.10")}};
        });
        // A stored start, so the test can see it kept after the failure.
        book.settings.set(core::setting::account_modtime, QStringLiteral("2026-12-01 08:00:00"), userid);
        book.status_bar.show_total(QStringLiteral("stale"));
    }

    // Shared checks for every failure on page two. Pages 1 and 2 were asked, page 1 was rolled
    // back, the status says stopped, and the start, cursor, flag and view are left in their
    // settled state.
    void expect_stopped_after_page_one()
    {
        expect_total_of_the_view_shown();
        EXPECT_EQ(pages_asked(), (QStringList{"1", "2"}));
        EXPECT_EQ(money(a, "fee_insertion"), QStringLiteral("<null>")) << "page one is rolled back with page two";
        EXPECT_EQ(money(a, "fee_nosale_credit"), QStringLiteral("<null>"));
        EXPECT_TRUE(row_of(a).value("fee_ref_no").isNull());
        EXPECT_EQ(book.status_bar.status(), QStringLiteral("Importing Fees Stopped.  0 Auction Fees Added.  "));
        EXPECT_EQ(modtime(), QStringLiteral("2026-12-01 08:00:00"));
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(ctx().import_writing_flag);
        EXPECT_EQ(ctx().selection.status, QStringLiteral("All Auctions"));
    }

    qint64 a = 0;
};

TEST_F(FeeFailure, Http500OnPageTwoShowsTheConnectionBoxThenTheImportBox)
{
    // .after = 1 lets the first GetAccount call through and fails the next, the one asking page 2.
    production.fail({.mode = fake_ebay::FailureMode::Http500, .call = "GetAccount", .after = 1});
    choose("Since Last Import");

    // Two boxes in order: the call's failure, then the import's, which repeats the same text after
    // a fixed lead-in.
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    // The server answered: the box says so, not that the computer may be offline.
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("A server answered, but not with eBay's reply.\n"
                                              "The server answered with HTTP status 500."));
    EXPECT_EQ(shown()[1].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[1].title, QStringLiteral("Unable to complete Import"));
    // The second box repeats the first one's cause, never another.
    EXPECT_EQ(shown()[1].text, QStringLiteral("Error occurred during the import, with message "
                                              "A server answered, but not with eBay's reply.\n"
                                              "The server answered with HTTP status 500."));
    expect_stopped_after_page_one();
}

TEST_F(FeeFailure, AnEbayErrorShowsEbaysWordsAndTheSignInPage)
{
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetAccount", .after = 1, .error_code = "930",
                     .short_message = "Token expired", .long_message = "Sign in again"});
    choose("Since Last Import");

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Error 930"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("eBay refused the call.\nSign in again."));
    // An eBay error sets the error flag, asks for the sign-in page and brings the browser page to
    // the front.
    EXPECT_TRUE(ctx().ebay_error_flag);
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_EQ(window.page, navigation::browser_page);
    expect_stopped_after_page_one();
}

// A token eBay refuses (931) on page two stops the run in the view of all
// auctions, with that view's Total.
TEST_F(FeeFailure, ARefusedTokenStopsTheRunWithTheTotalOfTheViewShown)
{
    // Code 931, a refused token, also asks for the sign-in page.
    production.fail({.mode = fake_ebay::FailureMode::EbayError, .call = "GetAccount", .after = 1, .error_code = "931",
                     .short_message = "Auth token is invalid.", .long_message = "Validation of the authentication token in API request failed."});
    choose("Since Last Import");
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(ctx().signin_page_request);
    expect_stopped_after_page_one();
}

// A reply the check every call passes refuses (a cut reply, an answer that
// holds neither statement nor error) is told as the other imports tell it:
// the server answered, and why its answer is no statement; the import box
// repeats that cause. No parser's nor run-time's words.
struct UnusableReply {
    // One way the page-two reply can be unusable, and the cause sentence the boxes must give for
    // it.
    const char* name;
    fake_ebay::FailureMode mode;
    const char* cause;
};

class FeeUnusableReply : public FeeFailure, public ::testing::WithParamInterface<UnusableReply> {};

TEST_P(FeeUnusableReply, IsToldInTheProgramsWordsAndKeepsNothing)
{
    const UnusableReply& c = GetParam();
    // The EbayError mode marks the no-statement case, which is served by a custom responder
    // instead of production.fail.
    if (c.mode == fake_ebay::FailureMode::EbayError) {
        // An eBay reply that holds no statement and no error.
        const fake_ebay::Responder built_in = fake_ebay::built_in_responders().at("GetAccount");
        // Page 1 goes through the built-in responder; page 2 gets a well-formed reply holding only
        // a time.
        production.set_responder("GetAccount", [built_in](const fake_ebay::Call& call, fake_ebay::State& state) {
            if (call.value("PageNumber") == "2")
                return fake_ebay::Reply{200, "<?xml version=\"1.0\"?><eBay><EBayTime>2026-12-12 11:00:00</EBayTime></eBay>"};
            return built_in(call, state);
        });
    } else {
        production.fail({.mode = c.mode, .call = "GetAccount", .after = 1});
    }
    choose("Since Last Import");

    const QString told = QStringLiteral("A server answered, but not with eBay's reply.\n") + QString::fromUtf8(c.cause);
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, QStringLiteral("eBay Call Failed"));
    EXPECT_EQ(shown()[0].text, told);
    EXPECT_EQ(shown()[1].title, QStringLiteral("Unable to complete Import"));
    EXPECT_EQ(shown()[1].text, QStringLiteral("Error occurred during the import, with message ") + told);
    // Unlike an eBay error, an unusable reply does not ask for the sign-in page.
    EXPECT_FALSE(ctx().signin_page_request);
    // The reply that could not be read is kept for a look.
    EXPECT_FALSE(file("account.xml").isEmpty());
    expect_stopped_after_page_one();
}

// CutXml and EmptyAnswer share one cause sentence; a web page and an answer without a statement
// each get their own.
INSTANTIATE_TEST_SUITE_P(
    Replies, FeeUnusableReply,
    ::testing::Values(UnusableReply{"CutXml", fake_ebay::FailureMode::CutXml, "eBay's answer came cut off or unreadable."},
                      UnusableReply{"EmptyAnswer", fake_ebay::FailureMode::EmptyBody, "eBay's answer came cut off or unreadable."},
                      UnusableReply{"XhtmlPage", fake_ebay::FailureMode::XhtmlPage,
                                    "The answer is a web page, not eBay's reply: a proxy or a sign-in page may stand in the way."},
                      UnusableReply{"NoStatement", fake_ebay::FailureMode::EbayError, "eBay's answer held no account statement."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FeeFailure, ARefusedWriteRollsBackEveryPage)
{
    production.edit([](fake_ebay::State& s) {
        // Entry 76 is put in front of 77 on page two, so it is written before the trigger refuses
        // 77.
        s.legacy_account_pages[1].insert(s.legacy_account_pages[1].begin(), entry("76", "270011", "48", "0.25"));
    });
    // The trigger aborts any update that puts 77 at the head of fee_ref_no, so the write fails
    // partway through page two.
    book.db().execute(QStringLiteral("CREATE TRIGGER refuse_77 BEFORE UPDATE ON seller WHEN NEW.fee_ref_no LIKE '77 %' "
                                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    choose("Since Last Import");

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, QStringLiteral("Unable to complete Import"));
    // The box names the auction whose write failed.
    EXPECT_TRUE(shown()[0].text.startsWith(QStringLiteral("Error occurred at auction 270011 with message ")));
    // Entry 76 of the same page is rolled back with it, and page one too.
    EXPECT_EQ(money(a, "fee_gallery"), QStringLiteral("<null>"));
    expect_stopped_after_page_one();
}

}
