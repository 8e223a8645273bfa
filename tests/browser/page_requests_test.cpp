#include "browser_fixture.h"

using namespace gavelry;
using browser::BrowserPageRules;

namespace {

struct RequestCase {
    const char* name;
    void (BrowserPageRules::*routine)();
    bool core::PageRequestFlags::*flag;
    QString address;
    QString status;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class PageRequest : public test::BrowserRulesTest, public ::testing::WithParamInterface<RequestCase> {
protected:
    PageRequest() { book.settings.set("Browser", "maker_site", "https://maker.example.org"); }
};

TEST_P(PageRequest, GoesThroughTheListPageAndOpensItsPageWithItsStatusText)
{
    const RequestCase& c = GetParam();

    (rules.*c.routine)();

    EXPECT_TRUE(ctx().page_request_flags.*c.flag);
    EXPECT_EQ(pages, (std::vector<int>{0, 4}));

    rules.refresh_for_requests();

    EXPECT_EQ(controls.navigated, QStringList{c.address});
    EXPECT_EQ(book.status_bar.status(), c.status);
    EXPECT_TRUE(controls.busy);
    EXPECT_TRUE(book.prompter.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Routines, PageRequest,
    ::testing::Values(
        RequestCase{"search", &BrowserPageRules::view_search_page, &core::PageRequestFlags::search_page_request,
                    "https://www.ebay.com/ws/search/AdvSearch?", "Displaying ebay Search page"},
        RequestCase{"myebay", &BrowserPageRules::view_myebay_page, &core::PageRequestFlags::myebay_page_request,
                    "https://my.ebay.com/aw-cgi/eBayISAPI.dll?MyEbay&first=Y&userid=alice&dayssince=2&sellerSort=3&bidderSort=3&watchSort=3",
                    "Displaying MYeBay Page"},
        RequestCase{"account", &BrowserPageRules::view_account_page, &core::PageRequestFlags::account_page_request,
                    "https://cgi3.ebay.com/aw-cgi/ebayISAPI.dll?ViewAccount&userid=alice&acctpagetype=0&daysback=-1"
                    "&startmonth=&startday=&startyear=&endmonth=&endday=&endyear=&pagination=0",
                    "Displaying Account Page"},
        RequestCase{"system_status", &BrowserPageRules::view_system_status_page, &core::PageRequestFlags::status_page_request,
                    "https://www2.ebay.com/aw/announce.shtml", "Displaying System Status Page"},
        RequestCase{"support_forum", &BrowserPageRules::view_gavelry_support_page, &core::PageRequestFlags::support_page_request,
                    "https://maker.example.org/cgi-bin/ultimatebb.cgi", "Displaying Gavelry Forum Page"},
        RequestCase{"forum_menu", &BrowserPageRules::otwa_mnu_Click, &core::PageRequestFlags::support_page_request,
                    "https://maker.example.org/cgi-bin/ultimatebb.cgi", "Displaying Gavelry Forum Page"},
        RequestCase{"announcements", &BrowserPageRules::view_gavelry_update_page, &core::PageRequestFlags::update_page_request,
                    "https://maker.example.org/cgi-bin/ultimatebb.cgi?ubb=forum&f=1", "Displaying Gavelry Announcements Page"},
        RequestCase{"paypal", &BrowserPageRules::view_paypal_home_page, &core::PageRequestFlags::paypal_page_request,
                    "https://www.paypal.com/cgi-bin/webscr?cmd=_home", "Displaying PayPal Home Page"}),
    [](const auto& info) { return std::string(info.param.name); });

using PageChoice = test::BrowserRulesTest;

TEST_F(PageChoice, LocalResultPagesOpenFromTheBookFolder)
{
    ctx().page_request_flags.preview_page_request = true;
    rules.refresh_for_requests();
    ctx().page_request_flags = {};
    ctx().page_request_flags.bulk_results_page_request = true;
    rules.refresh_for_requests();

    EXPECT_EQ(controls.navigated, (QStringList{book.folder() + "/sellitem.htm", book.folder() + "/validateitem_bulk.html"}));
    EXPECT_EQ(book.status_bar.status(), "Displaying Bulk Auction Validation/Verification Page.");
}

TEST_F(PageChoice, TheVerificationPageOfAnOlderRoadPostOpensFromTheBookFolder)
{
    ctx().page_request_flags.verify_page_request = true;
    rules.refresh_for_requests();

    EXPECT_EQ(controls.navigated, QStringList{book.folder() + "/verify_auction.html"});
    EXPECT_EQ(book.status_bar.status(), "Displaying Auction Verification Page. The following fees have been added to your account.");
}

TEST_F(PageChoice, ThePreviewTextNamesTheValidateButton)
{
    ctx().page_request_flags.preview_page_request = true;
    rules.refresh_for_requests();
    EXPECT_EQ(book.status_bar.status(), "Displaying Sell Item Page .... Press 'Validate/Post' to check fees and post this auction.");
}

TEST_F(PageChoice, OnlyTheFirstRequestSetIsOpenedAndTheNextNavigationClearsTheRest)
{
    ctx().page_request_flags.search_page_request = true;
    ctx().page_request_flags.paypal_page_request = true;
    ctx().signin_page_request = true;

    rules.refresh_for_requests();
    rules.WebBrowser1_NavigateComplete2(controls.navigated.value(0), "eBay Search", true);
    rules.refresh_for_requests();

    ASSERT_EQ(controls.navigated.size(), 2);
    EXPECT_EQ(controls.navigated[0], "https://www.ebay.com/ws/search/AdvSearch?");
    // Back to the current auction: the other requests are gone.
    EXPECT_EQ(controls.navigated[1], "https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234");
}

TEST_F(PageChoice, SignInFollowsTheProductionCheckMark)
{
    rules.secure_login_mnu_Click();
    EXPECT_EQ(pages, std::vector<int>{4});
    rules.refresh_for_requests();
    production = false;
    rules.refresh_for_requests();

    ASSERT_EQ(controls.navigated.size(), 2);
    EXPECT_EQ(controls.navigated[0], "https://signin.ebay.com/ws/eBayISAPI.dll?SignIn&runame=Tesselon-ProdApp123-gavelry&ruparams=");
    EXPECT_EQ(controls.navigated[1],
              "https://signin.sandbox.ebay.com/aw-cgi/eBayISAPI.dll?signin&runame=Tesselon-SandboxApp456789012-gavelry&ruparams=");
    EXPECT_FALSE(controls.navigated[1].contains("ProdApp123"));
}

TEST_F(PageChoice, SignInLeavesTheStatusTextAsItWas)
{
    book.status_bar.show_status("Importing Auctions .....");
    ctx().signin_page_request = true;
    rules.refresh_for_requests();
    EXPECT_EQ(book.status_bar.status(), "Importing Auctions .....");
}

TEST_F(PageChoice, SignInWithoutAppIdSaysWhichSettingToFill)
{
    ctx().signin_page_request = true;
    production_app_id = " ";

    rules.refresh_for_requests();

    EXPECT_TRUE(controls.navigated.isEmpty());
    EXPECT_FALSE(controls.busy);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.contains("[eBay] production_app_id"));
}

// With the keys dialog at hand the box offers it, and the AppID entered there opens the page.
TEST_F(PageChoice, SignInWithoutAppIdOffersTheKeysDialog)
{
    ctx().signin_page_request = true;
    production_app_id = "";
    int opened = 0;
    ctx().edit_api_keys = [&] {
        ++opened;
        production_app_id = "ProdApp123";
    };
    book.prompter.answers = {core::PromptAnswer::No, core::PromptAnswer::Yes};

    rules.refresh_for_requests();
    EXPECT_EQ(opened, 0);
    EXPECT_TRUE(controls.navigated.isEmpty());

    rules.refresh_for_requests();
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_EQ(book.prompter.shown[1].buttons, core::PromptButtons::YesNo);
    EXPECT_EQ(book.prompter.shown[1].text, "Signing in to eBay needs the AppID of the production key set.\n\nEnter the eBay API keys now?");
    EXPECT_EQ(controls.navigated, QStringList{"https://signin.ebay.com/ws/eBayISAPI.dll?SignIn&runame=Tesselon-ProdApp123-gavelry&ruparams="});
}

TEST_F(PageChoice, OurOwnPagesSayWhichSettingToFillWhileTheSiteIsUnset)
{
    ctx().page_request_flags.support_page_request = true;
    book.status_bar.show_status("before");

    rules.refresh_for_requests();

    EXPECT_TRUE(controls.navigated.isEmpty());
    EXPECT_EQ(book.status_bar.status(), "before");
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.contains("\"maker_site\" in section [Browser]"));
}

TEST_F(PageChoice, TheAccountPageNeedsAnHttpsFeesServer)
{
    ctx().db_main.execute("UPDATE Misc SET servername_fees = 'http://cgi3.ebay.com/aw-cgi/'");
    ctx().page_request_flags.account_page_request = true;

    rules.refresh_for_requests();

    EXPECT_TRUE(controls.navigated.isEmpty());
    EXPECT_EQ(book.status_bar.status(), "Displaying Account Page");
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.contains("Server name for importing auction fees"));
}

// Through the list page, as the browser's requests, so the mail page serves
// it even when it is the page shown.
TEST_F(PageChoice, BulkMailGoesToTheMailPageThroughTheListPage)
{
    rules.view_bulkmail();
    EXPECT_TRUE(ctx().page_request_flags.bulkmail_page_request);
    EXPECT_EQ(pages, (std::vector<int>{0, 6}));
}

struct ItemPageCase {
    const char* name;
    QString layout;
    QString site;
    bool production;
    bool has_row;
    QStringList opened;
    bool listing_buttons_enabled;
};

void PrintTo(const ItemPageCase& c, std::ostream* os) { *os << c.name; }

class ItemPage : public test::BrowserRulesTest, public ::testing::WithParamInterface<ItemPageCase> {};

TEST_P(ItemPage, WithoutRequestTheCurrentAuctionOpensOnItsSite)
{
    const ItemPageCase& c = GetParam();
    ctx().selection.auction_type = c.layout;
    ctx().selection.site = c.site;
    production = c.production;
    if (!c.has_row)
        seller_item = bidder_item = std::nullopt;

    rules.refresh_for_requests();

    EXPECT_EQ(controls.navigated, c.opened);
    EXPECT_EQ(controls.busy, !c.opened.isEmpty());
    EXPECT_EQ(controls.listing_buttons_enabled, c.listing_buttons_enabled);
    EXPECT_EQ(book.status_bar.status(), "Displaying Current Auction .... Browser View");
    EXPECT_TRUE(navigators_on);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ItemPage,
    ::testing::Values(
        ItemPageCase{"seller_ebay", "Seller", "eBay", true, true, {"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"}, false},
        ItemPageCase{"seller_ebay_sandbox", "Seller", "eBay", false, true,
                     {"https://cgi.sandbox.ebay.com/ws/eBayISAPI.dll?ViewItem&item=1234"}, false},
        // The buyer view takes the Bidder row and leaves the listing toolbar alone.
        ItemPageCase{"bidder_ebay", "Bidder", "eBay", true, true, {"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=5678"}, true},
        ItemPageCase{"seller_yahoo", "Seller", "Yahoo", true, true, {"https://page.auctions.yahoo.com/auction/1234"}, true},
        ItemPageCase{"seller_sold", "Seller", "Sold", true, true, {"https://au.auctions.yahoo.com/au/auction/1234"}, true},
        ItemPageCase{"unknown_site", "Seller", "Amazon", true, true, {}, true},
        ItemPageCase{"no_current_row", "Seller", "eBay", true, false, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct ToolbarCase {
    const char* name;
    QString layout;
    QString site;
    int button;
    QStringList opened;
    QStringList moves;
    QString status;
};

void PrintTo(const ToolbarCase& c, std::ostream* os) { *os << c.name; }

class BrowserToolbar : public test::BrowserRulesTest, public ::testing::WithParamInterface<ToolbarCase> {};

TEST_P(BrowserToolbar, EveryClickDisablesTheListingButtonsAndRunsItsButton)
{
    const ToolbarCase& c = GetParam();
    ctx().selection.auction_type = c.layout;
    ctx().selection.site = c.site;
    book.status_bar.show_status("before");
    QStringList opened = c.opened;
    opened.replaceInStrings("BOOK", book.folder());

    rules.ctToolBar1_ButtonClick(c.button);

    EXPECT_FALSE(controls.listing_buttons_enabled);
    EXPECT_EQ(controls.navigated, opened);
    EXPECT_EQ(controls.moves, c.moves);
    EXPECT_EQ(book.status_bar.status(), c.status);
    EXPECT_TRUE(pages.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, BrowserToolbar,
    ::testing::Values(
        ToolbarCase{"back", "Seller", "eBay", 1, {}, {"back"}, "before"},
        ToolbarCase{"forward", "Seller", "eBay", 2, {}, {"forward"}, "before"},
        ToolbarCase{"refresh", "Seller", "eBay", 3, {}, {"reload"}, "before"},
        ToolbarCase{"last_import_seller", "Seller", "eBay", 4, {"BOOK/last_seller_import.xml"}, {}, "Displaying Last Imported Data"},
        ToolbarCase{"last_import_bidder", "Bidder", "eBay", 4, {"BOOK/last_bidder_import.xml"}, {}, "Displaying Last Imported Data"},
        ToolbarCase{"last_import_other_site", "Seller", "Yahoo", 4, {}, {}, "Displaying Last Imported Data"},
        ToolbarCase{"current_auction_seller", "Seller", "eBay", 5, {"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"}, {},
                    "Displaying Current Auction .... Browser View"},
        ToolbarCase{"current_auction_bidder", "Bidder", "eBay", 5, {"https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=5678"}, {},
                    "Displaying Current Auction .... Browser View"},
        ToolbarCase{"current_auction_unknown_site", "Seller", "Amazon", 5, {}, {}, "Displaying Current Auction .... Browser View"},
        ToolbarCase{"button_out_of_range", "Seller", "eBay", 99, {}, {}, "before"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageChoice, CurrentAuctionUsesTheConfiguredItemHost)
{
    book.settings.set("Browser", "item_host", "http://127.0.0.1:8123");
    rules.ctToolBar1_ButtonClick(5);
    EXPECT_EQ(controls.navigated, QStringList{"http://127.0.0.1:8123/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"});
}

TEST_F(PageChoice, CurrentAuctionWithoutRowOpensNothingButSaysSo)
{
    seller_item = std::nullopt;
    rules.ctToolBar1_ButtonClick(5);
    EXPECT_TRUE(controls.navigated.isEmpty());
    EXPECT_EQ(book.status_bar.status(), "Displaying Current Auction .... Browser View");
}

TEST_F(PageChoice, AChosenAddressIsOpenedExactlyAsWritten)
{
    rules.ctCombo1_choose("https://www.ebay.com/some page?x=1");
    EXPECT_EQ(controls.navigated, QStringList{"https://www.ebay.com/some page?x=1"});
}

}
