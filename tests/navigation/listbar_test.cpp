/*
 * Checks ListBarRules against a ListBar and a RecordingWindow: the groups and items each layout
 * builds, which command each click runs, the help topic each group sets, the tips, and the period
 * menus. Each test calls ctListBar1_ItemClick, ctListBar1_RightClick, ctListBar1_TipRequest or
 * period_menu_chosen with one-based group and item numbers. It then reads what the commands
 * appended to calls, what popup captured, and what the window and the book's status bar hold.
 * Layouts are switched through use_layout, which sets the selection's auction type and has the
 * rules rebuild the bar's icons.
 */
#include "navigation_fixture.h"

#include "core/money.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"

namespace gavelry::test {
namespace {

using navigation::ListBarRules;
using navigation::PeriodMenu;

// The list bar widget with its designed group "Tasks", the rules over it,
// the real auction views over a book with two auctions of "alice", and
// stand-ins for every command that record their calls.
class ListBarTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so rules, declared last, receives the book's
    // context, the window and the bar already built, and the command lambdas it holds capture
    // this. The en_US locale fixes the decimal point in the totals checked below, and
    // auction_filter gives the views both inserted rows. Only after the bar has its Tasks group
    // does build_at_load run, leaving the four seller groups the first test checks.
    ListBarTest()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET Userid = 'alice'"));
        add_auction(QStringLiteral("101"), 25000);
        add_auction(QStringLiteral("102"), 75000);
        ctx().selection.userid = QStringLiteral("alice");
        ctx().selection.site = QStringLiteral("eBay");
        ctx().selection.status = QStringLiteral("All Auctions");
        views.auction_filter();
        bar.add_group(QStringLiteral("Tasks"));
        rules.build_at_load();
        // The listing page starts disabled, so tests can see which clicks enable it.
        window.disabled_pages = {navigation::listing_page};
    }

    core::AppContext& ctx() { return book.context(); }

    // Prices use the unit the totals below imply: 25000 + 75000 = 100000 shows as Total: 10.00, so
    // 10000 stored units make one currency unit; shipping 35000 and insurance 10000 are the same
    // on every row.
    void add_auction(const QString& item, qint64 price)
    {
        ctx().db_main.execute(QStringLiteral("INSERT INTO seller (Item, username, site, Price, Ship_cost, insure_cost) "
                                             "VALUES (?, 'alice', 'eBay', ?, 35000, 10000)"),
                              {item, price});
    }

    // Returns a command that only appends its name to calls; the lambda keeps the pointer, so name
    // must outlive it, as string literals do.
    std::function<void()> record(const char* name)
    {
        return [this, name] { calls << QLatin1String(name); };
    }

    navigation::ListBarCommands commands()
    {
        navigation::ListBarCommands c;
        c.exit_program = record("exit_program");
        // The error flag is raised only when raise_in names this import, so a test can make the
        // wizard stop right after it.
        c.import_sellerevents_API = [this] {
            calls << "import_sellerevents_API";
            ctx().ebay_error_flag = raise_in == "events";
        };
        c.import_sellerlisting_API = [this] {
            // Records import_by_end_date as it stands when the listing import runs.
            calls << QStringLiteral("import_sellerlisting_API by end date %1").arg(ctx().import_by_end_date);
            // The listing import adds a row; the view shows it once re-applied.
            add_auction(QStringLiteral("103"), 10000);
            ctx().ebay_error_flag = raise_in == "listing";
        };
        c.import_seller_transactions_API = record("import_seller_transactions_API");
        c.import_sell_btn = record("import_sell_btn");
        c.import_seller_getitem_API = record("import_seller_getitem_API");
        c.import_biddingwatchinglist_API = record("import_biddingwatchinglist_API");
        c.import_bidder_getitem_API = record("import_bidder_getitem_API");
        c.add_new_auction = record("add_new_auction");
        c.edit_advanced = record("edit_advanced");
        c.delete_auction = record("delete_auction");
        c.duplicate_auction_noid = [this](const QString& userid, const QString& site) {
            calls << QStringLiteral("duplicate_auction_noid %1 %2").arg(userid, site);
        };
        c.duplicate_auction_withid = record("duplicate_auction_withid");
        c.API_relist_auction = record("API_relist_auction");
        c.show_bulk_listing_auctions = record("show_bulk_listing_auctions");
        c.submit_bulk_auctions_to_ebay = record("submit_bulk_auctions_to_ebay");
        c.clear_bulklist_tags = record("clear_bulklist_tags");
        c.hide_bulk_list_auctions = record("hide_bulk_list_auctions");
        c.view_search_page = record("view_search_page");
        c.view_bulkmail = record("view_bulkmail");
        c.view_myebay_page = record("view_myebay_page");
        c.view_account_page = record("view_account_page");
        c.view_system_status_page = record("view_system_status_page");
        c.view_gavelry_support_page = record("view_gavelry_support_page");
        c.view_paypal_home_page = record("view_paypal_home_page");
        c.show_seller_row = record("show_seller_row");
        // Period commands record the chosen item index, so a test can check which menu position
        // reached them.
        c.import_transactions_period = [this](int item) { calls << QStringLiteral("transactions period %1").arg(item); };
        c.import_fees_period = [this](int item) { calls << QStringLiteral("fees period %1").arg(item); };
        return c;
    }

    // Receives each popup request from the rules: keeps the menu's name and its captions in order,
    // replacing what an earlier popup left.
    void popup(PeriodMenu menu, std::span<const navigation::PeriodMenuItem> items)
    {
        popped = navigation::period_menu_name(menu);
        popup_captions.clear();
        for (const auto& item : items)
            popup_captions << QLatin1String(item.caption);
    }

    // Any text other than exactly Bidder gives the seller layout here, as the SwitchingBack test
    // shows.
    void use_layout(const QString& layout)
    {
        ctx().selection.auction_type = layout;
        rules.add_remove_listbar_icons();
    }

    // Items are numbered from 1 to item_count, as the bar numbers them.
    QStringList captions(int group) const
    {
        QStringList out;
        for (int i = 1; i <= bar.item_count(group); ++i)
            out << bar.item_caption(group, i);
        return out;
    }

    int item_total() const
    {
        int total = 0;
        for (int g = 1; g <= bar.group_count(); ++g)
            total += bar.item_count(g);
        return total;
    }

    TempBook book;
    views::AuctionViews views{book.context()};
    RecordingWindow window;
    navigation::ListBar bar;
    QStringList calls;
    QString raise_in;
    QString popped;
    QStringList popup_captions;
    // The popup lambda forwards each request to popup above.
    ListBarRules rules{book.context(), window, bar, commands(),
                       [this](PeriodMenu m, std::span<const navigation::PeriodMenuItem> items) { popup(m, items); }};
};

// Each group begins with Quit, and item_total sums 9 + 6 + 8 + 5 = 28.
TEST_F(ListBarTest, SellerLayoutHasItsFourGroupsAndTwentyEightItems)
{
    ASSERT_EQ(bar.group_count(), 4);
    EXPECT_EQ(bar.group_caption(1), QStringLiteral("Tasks"));
    EXPECT_EQ(bar.group_caption(2), QStringLiteral("Database"));
    EXPECT_EQ(bar.group_caption(3), QStringLiteral("View"));
    EXPECT_EQ(bar.group_caption(4), QStringLiteral("BulkList"));
    EXPECT_EQ(captions(1), QStringList({"Quit", "Import Wizard", "Quick Import (Changed)", "Full Import w/Options",
                                        "Relist Auction", "Get Auction Details", "Get Current Transactions",
                                        "Import Auction Fees", "Secure Logon"}));
    EXPECT_EQ(captions(2), QStringList({"Quit", "Add Auction", "Advanced Edit Auction", "Delete Auction",
                                        "Duplicate Auction No ID", "Duplicate Auction with ID"}));
    EXPECT_EQ(captions(3), QStringList({"Quit", "Search", "View Bulkmail", "View My Ebay", "View Account",
                                        "System Status", "Gavelry Support Forum", "PayPal Home Page"}));
    EXPECT_EQ(captions(4), QStringList({"Quit", "Show Bulk Auctions", "Submit Bulk Auctions", "Clear All Bulk Tags",
                                        "Hide Bulk Listings"}));
    EXPECT_EQ(item_total(), 28);
    EXPECT_EQ(bar.item_image(1, 2), 31);
    EXPECT_EQ(bar.item_image(4, 5), 19);
}

// Three groups of 3 + 2 + 8 = 13 items; the View group matches the seller's and there is no
// BulkList group.
TEST_F(ListBarTest, BuyerLayoutHasThreeGroupsAndThirteenItems)
{
    use_layout(QStringLiteral("Bidder"));
    ASSERT_EQ(bar.group_count(), 3);
    EXPECT_EQ(bar.group_caption(1), QStringLiteral("Tasks"));
    EXPECT_EQ(captions(1), QStringList({"Quit", "Update Auctions", "Get Auction Details"}));
    EXPECT_EQ(captions(2), QStringList({"Quit", "Delete Auction"}));
    EXPECT_EQ(captions(3), QStringList({"Quit", "Search", "View Bulkmail", "View My Ebay", "View Account",
                                        "System Status", "Gavelry Support Forum", "PayPal Home Page"}));
    EXPECT_EQ(item_total(), 13);
    EXPECT_EQ(bar.item_image(1, 2), 2);
}

TEST_F(ListBarTest, SwitchingBackLeavesExactlyTheSellerLayout)
{
    // Lower-case bidder rebuilds the seller layout, unlike the click handlers, which read any text
    // but Seller as the buyer layout. Each switch must leave the counts of one layout with nothing
    // carried over from the other.
    for (const char* layout : {"Bidder", "Seller", "Bidder", "bidder"}) {
        SCOPED_TRACE(layout);
        use_layout(QLatin1String(layout));
        const bool buyer = QLatin1String(layout) == QLatin1String("Bidder");
        EXPECT_EQ(bar.group_count(), buyer ? 3 : 4);
        EXPECT_EQ(item_total(), buyer ? 13 : 28);
        EXPECT_EQ(bar.group_caption(1), QStringLiteral("Tasks"));
        for (int g = 1; g <= bar.group_count(); ++g) {
            EXPECT_EQ(bar.item_caption(g, 1), QStringLiteral("Quit"));
            EXPECT_EQ(bar.item_image(g, 1), 1);
        }
    }
}

TEST_F(ListBarTest, QuitInEveryGroupOfEitherLayoutRunsTheExit)
{
    for (const char* layout : {"Seller", "Bidder"}) {
        use_layout(QLatin1String(layout));
        for (int g = 1; g <= bar.group_count(); ++g) {
            SCOPED_TRACE(std::string(layout) + " group " + std::to_string(g));
            calls.clear();
            // Reset before every click, because Quit in the seller Database group enables the
            // listing page.
            window.disabled_pages = {navigation::listing_page};
            rules.ctListBar1_ItemClick(g, 1);
            EXPECT_EQ(calls, QStringList{"exit_program"});
            // Only Quit in the seller Database group enables the listing page; every other Quit
            // leaves it disabled.
            const bool opens_lister = QLatin1String(layout) == QLatin1String("Seller") && g == 2;
            EXPECT_EQ(window.disabled_pages.contains(navigation::listing_page), !opens_lister);
        }
    }
}

// One click to check: the layout to switch to, the one-based group and item, the exact commands
// expected in calls, and the help topic the bar must show after.
struct ClickCase {
    const char* name;
    const char* layout;
    int group;
    int item;
    QStringList calls;
    int help_topic;
};

// Lets gtest name a case by its name in failure messages.
void PrintTo(const ClickCase& c, std::ostream* os)
{
    *os << c.name;
}

// Each case runs on the whole ListBarTest fixture, so it starts from the constructor's seller
// layout.
class ItemClick : public ListBarTest, public ::testing::WithParamInterface<ClickCase> {};

// A group past the layout or an item past the group runs nothing; an existing group still sets its
// help topic, while a missing group leaves the topic at 0.
TEST_P(ItemClick, RunsTheItemsCommand)
{
    const ClickCase& c = GetParam();
    use_layout(QLatin1String(c.layout));
    calls.clear();
    rules.ctListBar1_ItemClick(c.group, c.item);
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(bar.help_topic(), c.help_topic);
}

// The topic follows the group: 1007 for Tasks, 1016 for Database, 1018 for View and 1017 for
// BulkList, in either layout. A plain click on Import Auction Fees runs no import because it opens
// the fees period menu.
INSTANTIATE_TEST_SUITE_P(
    Items, ItemClick,
    ::testing::Values(
        ClickCase{"quick_import", "Seller", 1, 3, {"import_sellerevents_API"}, 1007},
        ClickCase{"full_import", "Seller", 1, 4, {"import_sell_btn"}, 1007},
        ClickCase{"relist", "Seller", 1, 5, {"API_relist_auction"}, 1007},
        ClickCase{"current_transactions", "Seller", 1, 7, {"import_seller_transactions_API"}, 1007},
        ClickCase{"fees_click_runs_no_import_by_itself", "Seller", 1, 8, {}, 1007},
        ClickCase{"add", "Seller", 2, 2, {"add_new_auction"}, 1016},
        ClickCase{"advanced_edit", "Seller", 2, 3, {"edit_advanced"}, 1016},
        ClickCase{"delete", "Seller", 2, 4, {"delete_auction"}, 1016},
        ClickCase{"duplicate_no_id", "Seller", 2, 5, {"duplicate_auction_noid alice eBay"}, 1016},
        ClickCase{"duplicate_with_id", "Seller", 2, 6, {"duplicate_auction_withid"}, 1016},
        ClickCase{"search", "Seller", 3, 2, {"view_search_page"}, 1018},
        ClickCase{"bulkmail", "Seller", 3, 3, {"view_bulkmail"}, 1018},
        ClickCase{"my_ebay", "Seller", 3, 4, {"view_myebay_page"}, 1018},
        ClickCase{"account", "Seller", 3, 5, {"view_account_page"}, 1018},
        ClickCase{"system_status", "Seller", 3, 6, {"view_system_status_page"}, 1018},
        ClickCase{"forum", "Seller", 3, 7, {"view_gavelry_support_page"}, 1018},
        ClickCase{"paypal", "Seller", 3, 8, {"view_paypal_home_page"}, 1018},
        ClickCase{"show_bulk", "Seller", 4, 2, {"show_bulk_listing_auctions"}, 1017},
        ClickCase{"submit_bulk", "Seller", 4, 3, {"submit_bulk_auctions_to_ebay"}, 1017},
        ClickCase{"clear_tags", "Seller", 4, 4, {"clear_bulklist_tags"}, 1017},
        ClickCase{"hide_bulk", "Seller", 4, 5, {"hide_bulk_list_auctions"}, 1017},
        ClickCase{"item_past_the_group", "Seller", 3, 9, {}, 1018},
        ClickCase{"group_past_the_layout", "Seller", 5, 1, {}, 0},
        ClickCase{"buyer_update", "Bidder", 1, 2, {"import_biddingwatchinglist_API"}, 1007},
        ClickCase{"buyer_details", "Bidder", 1, 3, {"import_bidder_getitem_API"}, 1007},
        ClickCase{"buyer_delete", "Bidder", 2, 2, {"delete_auction"}, 1016},
        ClickCase{"buyer_database_item_3", "Bidder", 2, 3, {}, 1016},
        ClickCase{"buyer_paypal", "Bidder", 3, 8, {"view_paypal_home_page"}, 1018},
        ClickCase{"buyer_has_no_bulklist", "Bidder", 4, 2, {}, 0},
        // The handlers read any text but "Seller" as the buyer layout.
        ClickCase{"lower_case_seller_is_buyer", "seller", 1, 2, {"import_biddingwatchinglist_API"}, 1007}),
    [](const auto& info) { return std::string(info.param.name); });

// Quick Import, Full Import and Current Transactions each move from page 5 to the list page 0;
// pages_shown holds a single entry because set_current_page records only changes.
TEST_F(ListBarTest, CommandsThatShowTheListPageFirst)
{
    for (int item : {3, 4, 7}) {
        window.page = 5;
        window.pages_shown.clear();
        rules.ctListBar1_ItemClick(1, item);
        EXPECT_EQ(window.pages_shown, std::vector<int>{0}) << item;
    }
}

// The recorded delete_auction removes no row, so the total still counts both: 25000 + 75000 =
// 100000, shown as Total: 10.00.
TEST_F(ListBarTest, DeleteAndImportsPutTheTotalOnTheBar)
{
    book.status_bar.show_total(QString());
    rules.ctListBar1_ItemClick(2, 4);
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: 10.00"));
}

TEST_F(ListBarTest, SecureLogonRequestsSignInAndShowsTheBrowser)
{
    // Item 9, Secure Logon, sets signin_page_request and shows page 4.
    rules.ctListBar1_ItemClick(1, 9);
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_EQ(window.pages_shown, std::vector<int>{4});

    // Already on the browser page: no change, so no refresh opens it now.
    window.pages_shown.clear();
    rules.ctListBar1_ItemClick(1, 9);
    EXPECT_TRUE(window.pages_shown.empty());
}

// Clear All Bulk Tags disables the listing page and Hide Bulk Listings enables it again; the set
// is cleared first so the disable shows as a change.
TEST_F(ListBarTest, BulkTagsLockAndUnlockTheListingEditor)
{
    window.disabled_pages.clear();
    rules.ctListBar1_ItemClick(4, 4);
    EXPECT_TRUE(window.disabled_pages.contains(navigation::listing_page));
    rules.ctListBar1_ItemClick(4, 5);
    EXPECT_FALSE(window.disabled_pages.contains(navigation::listing_page));
}

TEST_F(ListBarTest, BuyerClicksLeaveTheListingEditorAlone)
{
    // Buyer Delete Auction sits where the seller's does but leaves the listing page disabled, as
    // the constructor set it.
    use_layout(QStringLiteral("Bidder"));
    rules.ctListBar1_ItemClick(2, 2);
    EXPECT_TRUE(window.disabled_pages.contains(navigation::listing_page));
}

// The wizard runs the events, listing and transactions imports in that order. import_by_end_date
// is set true but the listing import records 0, so the wizard clears it before that import. Row
// 103 makes three records, and 100000 + 10000 = 110000 shows as Total: 11.00; the window goes busy
// once, back to normal once, and ends on page 0.
TEST_F(ListBarTest, ImportWizardRunsTheThreeImportsAndShowsTheView)
{
    window.page = 3;
    ctx().import_by_end_date = true;
    rules.ctListBar1_ItemClick(1, 2);

    EXPECT_EQ(calls, QStringList({"import_sellerevents_API", "import_sellerlisting_API by end date 0",
                                  "import_seller_transactions_API"}));
    EXPECT_EQ(window.page, 0);
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Records Returned: 3"));
    EXPECT_EQ(book.status_bar.total(), QStringLiteral("Total: 11.00"));
    EXPECT_EQ(window.busy_changes, QStringList({"busy", "normal"}));
}

// With the flag raised by the listing import, the wizard stops before the transactions import and
// leaves the status the import showed, yet still ends not busy.
TEST_F(ListBarTest, ImportWizardStopsAtAnEbayErrorOfTheListingImport)
{
    raise_in = QStringLiteral("listing");
    book.status_bar.show_status(QStringLiteral("eBay error shown by the import"));
    rules.ctListBar1_ItemClick(1, 2);

    EXPECT_EQ(calls, QStringList({"import_sellerevents_API", "import_sellerlisting_API by end date 0"}));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("eBay error shown by the import"));
    EXPECT_FALSE(window.busy);
    EXPECT_TRUE(ctx().ebay_error_flag);

    // The next run clears the flag before its first import.
    raise_in.clear();
    calls.clear();
    rules.ctListBar1_ItemClick(1, 2);
    EXPECT_EQ(calls.size(), 3);
}

// The flag is preset; the wizard clears it, the events import leaves it clear, so all three
// imports run and the status shows the record count.
TEST_F(ListBarTest, ImportWizardGoesOnAfterAnImportThatFailsWithoutTheFlag)
{
    ctx().ebay_error_flag = true;
    // The events import reports its own failure and leaves the flag clear.
    rules.ctListBar1_ItemClick(1, 2);
    EXPECT_EQ(calls.last(), QStringLiteral("import_seller_transactions_API"));
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Records Returned: ")));
}

TEST_F(ListBarTest, ImportWizardRestoresThePointerWhenAnImportThrows)
{
    // rules.commands() gives the rules' own command set, so replacing the listing import here
    // changes what the wizard calls.
    rules.commands().import_sellerlisting_API = [] { throw std::runtime_error("disk full"); };
    // The command start shows the failure; the pointer is restored all the same.
    EXPECT_NO_THROW(rules.ctListBar1_ItemClick(1, 2));
    ASSERT_FALSE(book.prompter.shown.empty());
    // The prompter's last message ends with the exception's text after a line break.
    EXPECT_TRUE(book.prompter.shown.back().text.endsWith(QLatin1String("\ndisk full")));
    EXPECT_FALSE(window.busy);
}

TEST_F(ListBarTest, GetAuctionDetailsShowsShippingPlusInsuranceAsTheCharges)
{
    // Get Auction Details sets total_charges to shipping plus insurance, 35000 + 10000 = 45000
    // stored units, which is 450 cents, then shows the seller row.
    rules.ctListBar1_ItemClick(1, 6);
    EXPECT_EQ(calls, QStringList({"import_seller_getitem_API", "show_seller_row"}));
    EXPECT_EQ(core::Money::from_db(views.seller().value(QStringLiteral("total_charges"))), core::Money::from_cents(450));

    // An empty cost leaves the charges as they were.
    views.seller().cancel_edits();
    ctx().db_main.execute(QStringLiteral("UPDATE seller SET insure_cost = NULL"));
    views.auction_filter();
    calls.clear();
    rules.ctListBar1_ItemClick(1, 6);
    // With the insurance cost missing, show_seller_row is not called either.
    EXPECT_EQ(calls, QStringList{"import_seller_getitem_API"});
    EXPECT_TRUE(views.seller().value(QStringLiteral("total_charges")).isNull());
}

// One tip request: the layout, the one-based group and item, and the tip expected on the bar.
struct TipCase {
    const char* name;
    const char* layout;
    int group;
    int item;
    const char* tip; // nullptr: the tip stays as it was
};

void PrintTo(const TipCase& c, std::ostream* os)
{
    *os << c.name;
}

class TipRequest : public ListBarTest, public ::testing::WithParamInterface<TipCase> {};

// The bar starts with a known tip, so a request that matches no item can be seen to leave it as it
// was.
TEST_P(TipRequest, ShowsTheTipOfTheItem)
{
    const TipCase& c = GetParam();
    use_layout(QLatin1String(c.layout));
    bar.setToolTip(QStringLiteral("earlier tip"));
    rules.ctListBar1_TipRequest(c.group, c.item);
    EXPECT_EQ(bar.toolTip(), c.tip ? QString::fromUtf8(c.tip) : QStringLiteral("earlier tip"));
}

// The Bulkmail tip differs between the layouts at the same position. Zero, negative and
// past-the-end numbers, and group 4 in the buyer layout, leave the earlier tip.
INSTANTIATE_TEST_SUITE_P(
    Tips, TipRequest,
    ::testing::Values(
        TipCase{"quit", "Seller", 4, 1, "Exit Program"},
        TipCase{"wizard", "Seller", 1, 2, "Import Newly Listed, Latest Bids, Auctions Ended, Transactions and Auction Fees"},
        TipCase{"fees", "Seller", 1, 8, "Import Auction Fees: choose the period"},
        TipCase{"duplicate", "Seller", 2, 5,
                "Copy Current Auction but don't assign an Auction Number Right mouse button for more options"},
        TipCase{"seller_bulkmail", "Seller", 3, 3, "Goto the Bulkmail Screen"},
        TipCase{"buyer_bulkmail", "Bidder", 3, 3, "Goto Bulkmail Screen"},
        TipCase{"buyer_update", "Bidder", 1, 2, "Import Auction Descriptions, High Bidder etc."},
        TipCase{"buyer_details", "Bidder", 1, 3, "Automatically Import Auction Descriptions and Other Information"},
        TipCase{"item_zero", "Seller", 1, 0, nullptr},
        TipCase{"item_past_the_group", "Seller", 1, 10, nullptr},
        TipCase{"group_zero", "Seller", 0, 1, nullptr},
        TipCase{"group_past_the_layout", "Seller", 5, 1, nullptr},
        TipCase{"buyer_group_four", "Bidder", 4, 2, nullptr},
        TipCase{"negative", "Seller", -1, -1, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ListBarTest, RightClickOnCurrentTransactionsOpensTheEightPeriods)
{
    rules.ctListBar1_RightClick(1, 7);
    EXPECT_EQ(popped, QStringLiteral("import_transactions_right_mouse_btn"));
    EXPECT_EQ(popup_captions, QStringList({"Since Last Import", "This Auction Only", "Since Last Day",
                                           "Since Last 2 Days", "Since Last 7 Days", "Since Last 14 Days",
                                           "Since Last 21 Days", "Since Last Month"}));
    EXPECT_EQ(bar.help_topic(), 1007);
    // The right click only asks for the menu; a command runs when a period is chosen.
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(ListBarTest, EitherClickOnImportAuctionFeesOpensTheFivePeriods)
{
    // Import Auction Fees opens its menu on a left click as well as a right one, and neither click
    // runs an import.
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right click" : "left click");
        popped.clear();
        popup_captions.clear();
        if (right)
            rules.ctListBar1_RightClick(1, 8);
        else
            rules.ctListBar1_ItemClick(1, 8);
        EXPECT_EQ(popped, QStringLiteral("import_fees_right_mouse_btn"));
        EXPECT_EQ(popup_captions, QStringList({"Since Last Import", "For Last Month", "For Last 2 Months",
                                               "For Last 3 Months", "For Last 4 Months"}));
        EXPECT_TRUE(calls.isEmpty());
    }
}

// In the seller layout a right click sets the topic on Tasks and Database but not on View: the (3,
// 2) click leaves the 1016 set by (2, 5). In the buyer layout no right click sets a topic or opens
// a menu, even on Tasks items 2 and 7.
TEST_F(ListBarTest, RightClickElsewhereOpensNothing)
{
    rules.ctListBar1_RightClick(2, 5);
    EXPECT_EQ(bar.help_topic(), 1016);
    rules.ctListBar1_RightClick(3, 2);
    EXPECT_EQ(bar.help_topic(), 1016);
    rules.ctListBar1_RightClick(1, 2);
    EXPECT_EQ(bar.help_topic(), 1007);
    EXPECT_TRUE(popped.isEmpty());

    use_layout(QStringLiteral("Bidder"));
    // Set to 0 so that any topic a buyer right click set would show.
    bar.set_help_topic(0);
    rules.ctListBar1_RightClick(1, 2);
    rules.ctListBar1_RightClick(1, 7);
    EXPECT_EQ(bar.help_topic(), 0);
    EXPECT_TRUE(popped.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

// Indices start at 0: the fees menu has five periods, 0 to 4, so 5 runs nothing, while
// transactions 7 is the eighth and last period.
TEST_F(ListBarTest, PeriodChosenRunsItsImport)
{
    rules.period_menu_chosen(PeriodMenu::transactions, 7);
    rules.period_menu_chosen(PeriodMenu::fees, 0);
    rules.period_menu_chosen(PeriodMenu::fees, 5);
    EXPECT_EQ(calls, QStringList({"transactions period 7", "fees period 0"}));
}

}
}
