/*
 * Tests how the browser's title reading and its navigation, document and progress events set the
 * browsed item, its bid caption, the page-request flags, the status bar and the progress meter.
 * Parameterized cases feed titles straight to browsed_item_from_title and bid_label_caption. The
 * fixture tests drive the rules' WebBrowser1_* handlers, then read the fake controls, the book's
 * status bar and the context that the fixture shares with the rules.
 */
#include "browser/browsed_item.h"
#include "browser_fixture.h"

using namespace gavelry;

namespace {

// One title, the item number expected from it, and the caption that number gives; name labels the
// case.
struct TitleCase {
    const char* name;
    QString title;
    qint64 item;
    QString label;
};

// Lets gtest name a failing case by its name field rather than dumping its bytes.
void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class BrowsedItem : public ::testing::TestWithParam<TitleCase> {};

TEST_P(BrowsedItem, ComesFromTheTitleAsA64BitNumber)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(browser::browsed_item_from_title(c.title), c.item);
    EXPECT_EQ(browser::bid_label_caption(c.item), c.label);
}

// Blanks between digits are dropped ("1 2" gives 12). Twelve digits such as 250123456789 pass the
// 32-bit int range, hence qint64. "EBAY ITEM" gives 0, so the prefix must match in its exact case.
// Item 0 captions as "N/A". The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Titles, BrowsedItem,
    ::testing::Values(TitleCase{"item_page", "eBay item 1234 (Ends Jan-01-09 10:00:00 PST)", 1234, "Auction # 1234 of $"},
                      TitleCase{"blanks_inside_the_number", "eBay item 1 2 (Ends Jan-01-09)", 12, "Auction # 12 of $"},
                      TitleCase{"twelve_digits", "eBay item 250123456789 (Ends soon)", 250123456789, "Auction # 250123456789 of $"},
                      TitleCase{"my_ebay", "My eBay Summary", 0, "Auction # N/A"},
                      TitleCase{"prefix_in_other_case", "EBAY ITEM 1234", 0, "Auction # N/A"},
                      TitleCase{"empty", "", 0, "Auction # N/A"}),
    [](const auto& info) { return std::string(info.param.name); });

using BrowserEvents = test::BrowserRulesTest;

// Every request flag is set before one completed navigation, so the checks below show which ones
// it clears and which it leaves alone.
TEST_F(BrowserEvents, ACompletedNavigationListsTheAddressClearsRequestsAndReadsTheItem)
{
    core::PageRequestFlags& flags = ctx().page_request_flags;
    flags.preview_page_request = flags.search_page_request = flags.paypal_page_request = true;
    flags.bulk_results_page_request = flags.update_page_request = true;
    flags.bulkmail_page_request = true;
    ctx().signin_page_request = true;

    rules.WebBrowser1_NavigateComplete2("https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=12", "eBay item 1 2 (Ends soon)",
                                        true);

    EXPECT_EQ(controls.addresses, QStringList{"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=12"});
    EXPECT_FALSE(flags.preview_page_request || flags.search_page_request || flags.paypal_page_request ||
                 flags.bulk_results_page_request || flags.update_page_request || ctx().signin_page_request);
    // The mail page consumes its own request.
    EXPECT_TRUE(flags.bulkmail_page_request);
    EXPECT_EQ(rules.browsed_item_number(), "12");
    EXPECT_EQ(controls.bid_label, "Auction # 12 of $");
}

TEST_F(BrowserEvents, APageWithoutItemNumberResetsTheBrowsedItem)
{
    rules.WebBrowser1_NavigateComplete2("https://cgi.ebay.com/item", "eBay item 99", true);
    rules.WebBrowser1_NavigateComplete2("https://my.ebay.com/", "My eBay", true);
    EXPECT_EQ(rules.browsed_item_number(), "0");
    EXPECT_EQ(controls.bid_label, "Auction # N/A");
}

TEST_F(BrowserEvents, TheEmptyAddressIsNeverListedAndItsErrorPageClearsTheStatus)
{
    book.status_bar.show_status("Displaying ebay Search page");
    ctx().page_request_flags.search_page_request = true;

    rules.WebBrowser1_NavigateComplete2("http:///", "", false);

    EXPECT_TRUE(controls.addresses.isEmpty());
    EXPECT_FALSE(ctx().page_request_flags.search_page_request);
    EXPECT_EQ(book.status_bar.status(), "");
}

TEST_F(BrowserEvents, EveryDocumentWarnsWhileTheAccountHasNoUserid)
{
    // The setup row and the selection both hold "No Userid Set", so the account counts as having
    // no user id in both places.
    ctx().db_main.execute("UPDATE setup SET Userid = 'No Userid Set'");
    ctx().selection.userid = "No Userid Set";
    controls.busy = true;

    rules.WebBrowser1_DocumentComplete("https://www.ebay.com/", "eBay");

    EXPECT_EQ(book.status_bar.status(), "You must setup your ebay user details before continuing.");
    EXPECT_TRUE(setup_focused);
    EXPECT_FALSE(controls.busy);
}

TEST_F(BrowserEvents, ASetUpAccountGetsNoWarning)
{
    book.status_bar.show_status("Displaying ebay Search page");
    controls.busy = true;

    rules.WebBrowser1_DocumentComplete("https://www.ebay.com/", "eBay");

    EXPECT_EQ(book.status_bar.status(), "Displaying ebay Search page");
    EXPECT_FALSE(setup_focused);
    EXPECT_FALSE(controls.busy);
}

TEST_F(BrowserEvents, ProgressDrivesTheMeterAndAFinishedDownloadShowsItFull)
{
    rules.WebBrowser1_ProgressChange(40, 100);
    EXPECT_EQ(controls.meter_max, 100);
    EXPECT_EQ(controls.meter_value, 40);

    // A -1 progress with a 0 maximum keeps the meter's maximum at 100 and sets its value to that
    // maximum, showing it full.
    rules.WebBrowser1_ProgressChange(-1, 0);
    EXPECT_EQ(controls.meter_max, 100);
    EXPECT_EQ(controls.meter_value, 100);
}

}
