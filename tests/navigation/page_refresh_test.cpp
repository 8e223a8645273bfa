/*
 * Checks that PageRefresh, run on each page change of a recording window, sets the status text,
 * help topic, navigator and meter state, and calls exactly the expected links in order for every
 * tab page. The window's page-change hook calls tab_refresh, so show() clears the recorded calls
 * and then triggers one refresh. Each link appends its name to the shared calls list, and the two
 * links that answer return fixture flags that tests flip between refreshes. The TabLock shares the
 * same window, and its swatch fill is recorded as a call too. The remaining tests cover cases that
 * depend on earlier state: a kept status, layouts, refused letters, a one-shot bulk mail request,
 * locale dates, setup rows, an out-of-range page and a pending rename.
 */
#include "navigation_fixture.h"

#include "platform/db/data_control.h"
#include "views/auction_views.h"

namespace gavelry::test {
namespace {

using navigation::PageRefresh;

// The page refresh over a recorded window, with every link of another
// subsystem recording its call.
class PageRefreshTest : public ::testing::Test {
protected:
    PageRefreshTest()
    {
        // The setup row and the selection name the same account so that setup-page reads find a
        // row; the test for an account without a row changes only the selection.
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET Userid = 'alice'"));
        ctx().selection.userid = QStringLiteral("alice");
        // Every page change runs the refresh, so tests use show(). They call tab_refresh directly
        // only when the page must stay where it is.
        window.on_page_change = [this] { refresh.tab_refresh(); };
    }

    core::AppContext& ctx() { return book.context(); }

    // Returns a link that appends name to calls, so tests can compare the exact order of the calls
    // that cross into other subsystems.
    std::function<void()> record(const char* name)
    {
        return [this, name] { calls << QLatin1String(name); };
    }

    navigation::PageRefreshLinks links()
    {
        navigation::PageRefreshLinks l;
        // Reads the flag at call time, so a test can change it between two refreshes.
        l.userid_rename_pending = [this] { return rename_pending; };
        l.which_letter_icon_status_to_display = record("which_letter_icon_status_to_display");
        l.calculate_fee_display = record("calculate_fee_display");
        l.show_auction_type = record("show_auction_type");
        l.populate_feedback_combo = record("populate_feedback_combo");
        l.clear_status_log_note = record("clear_status_log_note");
        l.refresh_picture = record("refresh_picture");
        l.browser_refresh_for_requests = record("browser_refresh_for_requests");
        l.colour_mail_status_boxes = record("colour_mail_status_boxes");
        l.show_bulk_emailing = record("show_bulk_emailing");
        l.show_send_email = record("show_send_email");
        // Records itself like the other links but also returns letter_allowed. That answer decides
        // whether the mail page goes on to which_letter_to_display or falls back to the details
        // page.
        l.check_for_valid_email = [this] {
            calls << "check_for_valid_email";
            return letter_allowed;
        };
        l.which_letter_to_display = record("which_letter_to_display");
        l.point_setup_datacontrl = record("point_setup_datacontrl");
        l.populate_feedback_grid = record("populate_feedback_grid");
        return l;
    }

    // Clears calls first so that only the calls made by this page change are compared.
    void show(int page)
    {
        calls.clear();
        window.set_current_page(page);
    }

    // Members are initialised in declaration order, so book, window and calls exist before lock
    // and refresh bind to them and before any recorded link can append.
    TempBook book;
    RecordingWindow window;
    QStringList calls;
    bool rename_pending = false;
    bool letter_allowed = true;
    // The swatch fill goes into calls under its own name, so it shows up in the setup page's
    // expected list between the two setup links.
    navigation::TabLock lock{window, record("fill_colour_swatches")};
    PageRefresh refresh{book.context(), window, lock, links()};
};

struct PageCase {
    const char* name;
    int page;
    const char* status; // nullptr: left as it was
    int help_topic;     // 0: left as it was
    // std::nullopt means the refresh must never set the navigators at all.
    std::optional<bool> navigators;
    std::optional<bool> meter;
    QStringList calls;
};

// Lets gtest print the case name instead of raw bytes when a case fails.
void PrintTo(const PageCase& c, std::ostream* os)
{
    *os << c.name;
}

class EachPage : public PageRefreshTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(EachPage, ShowsItsStatusTextHelpTopicAndControls)
{
    const PageCase& c = GetParam();
    // Starts on a page other than the target, so show() is always a real change: page 5 starts
    // from 4 and every other page starts from 5.
    window.page = c.page == 5 ? 4 : 5;
    // Preset to true, so a case that expects false proves that the refresh cleared the meter.
    window.meter = true;
    // The marker text lets cases with a null status prove that the refresh left the status alone.
    ctx().status_bar.show_status(QStringLiteral("before"));

    show(c.page);

    EXPECT_EQ(ctx().status_bar.status(), c.status ? QString::fromUtf8(c.status) : QStringLiteral("before"));
    EXPECT_EQ(window.help_topic, c.help_topic);
    EXPECT_EQ(window.navigators, c.navigators);
    EXPECT_EQ(window.meter, c.meter);
    EXPECT_EQ(calls, c.calls);
    // Every page, including adv_edit, resets the pointer exactly once per refresh.
    EXPECT_EQ(window.pointer_resets, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, EachPage,
    ::testing::Values(
        PageCase{"list", 0, "Displaying current auction .... Mulitlist TAB View.", 1008, true, false, {}},
        PageCase{"details", 1, "Displaying current auction .... Detail TAB View.", 1009, true, false,
                 {"which_letter_icon_status_to_display", "calculate_fee_display", "show_auction_type"}},
        PageCase{"contact", 2, "Displaying current auction .... Client TAB View.", 1010, true, false,
                 {"populate_feedback_combo", "clear_status_log_note"}},
        PageCase{"image", 3, "Displaying current auction .... Image TAB View.", 1011, true, false, {"refresh_picture"}},
        PageCase{"browser", 4, nullptr, 1012, std::nullopt, true, {"browser_refresh_for_requests"}},
        PageCase{"lister", 5, "Post auction either now or via a bulk listing", 1013, true, true, {}},
        PageCase{"mail", 6, "Email Page", 1014, false, true,
                 {"colour_mail_status_boxes", "check_for_valid_email", "show_send_email", "clear_status_log_note", "which_letter_to_display"}},
        PageCase{"reports", 7, "Reports Page", 1015, true, true, {}},
        PageCase{"setup", 8, "Press Save to exit and re-enable TABS", 1002, true, true,
                 {"point_setup_datacontrl", "fill_colour_swatches", "populate_feedback_grid"}},
        PageCase{"adv_edit", 9, nullptr, 0, std::nullopt, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageRefreshTest, ListPageKeepsAReportOfASentLetter)
{
    // Starts on details so that show(0) is a real page change.
    window.page = 1;
    ctx().status_bar.show_status(QStringLiteral("Mail sent successfully to bob@example.com"));
    show(0);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("Mail sent successfully to bob@example.com"));

    // The match is case-sensitive.
    window.page = 1;
    ctx().status_bar.show_status(QStringLiteral("mail sent successfully"));
    show(0);
    EXPECT_EQ(ctx().status_bar.status(), PageRefresh::list_status);
}

TEST_F(PageRefreshTest, ContactPageButtonsFollowTheLayout)
{
    struct Case {
        const char* layout;
        bool envelope;
    };
    // Only the exact text "Seller" turns envelope button 4 off and buttons 3, 5 and 6 on. Any
    // other text, including lowercase "seller", does the reverse, and buttons 1 and 2 are never
    // set.
    for (const Case c : {Case{"Seller", false}, Case{"Bidder", true}, Case{"seller", true}}) {
        SCOPED_TRACE(c.layout);
        ctx().selection.auction_type = QLatin1String(c.layout);
        // Resets to the list page so that each round changes the page to 2.
        window.page = 0;
        show(2);
        EXPECT_EQ(window.record_buttons[4], c.envelope);
        for (int button : {3, 5, 6})
            EXPECT_EQ(window.record_buttons[button], !c.envelope) << button;
        EXPECT_FALSE(window.record_buttons.contains(1));
        EXPECT_FALSE(window.record_buttons.contains(2));
    }
}

TEST_F(PageRefreshTest, RefusedLetterEndsOnTheDetailsPage)
{
    // When check_for_valid_email answers false, the mail page ends on details (page 1) with the
    // details status, navigators and help topic 1009, and it never picks a letter.
    letter_allowed = false;
    show(6);
    EXPECT_EQ(window.page, 1);
    EXPECT_EQ(ctx().status_bar.status(), PageRefresh::details_status);
    EXPECT_EQ(window.navigators, true);
    EXPECT_FALSE(calls.contains("which_letter_to_display"));
    EXPECT_EQ(window.help_topic, 1009);
}

TEST_F(PageRefreshTest, BulkMailRequestShowsBulkEmailingOnce)
{
    // The request flag is used up by the first refresh. That refresh makes only the colour and
    // bulk-emailing calls, leaves the status and navigators alone, and clears the flag.
    ctx().page_request_flags.bulkmail_page_request = true;
    ctx().status_bar.show_status(QStringLiteral("before"));
    window.navigators = true;
    show(6);
    EXPECT_EQ(calls, QStringList({"colour_mail_status_boxes", "show_bulk_emailing"}));
    EXPECT_FALSE(ctx().page_request_flags.bulkmail_page_request);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("before"));
    EXPECT_EQ(window.navigators, true);

    calls.clear();
    // The page is still 6, so the refresh is run directly. This time it behaves as a normal mail
    // page.
    refresh.tab_refresh();
    EXPECT_EQ(ctx().status_bar.status(), PageRefresh::email_status);
    EXPECT_FALSE(calls.contains("show_bulk_emailing"));
    EXPECT_TRUE(calls.contains("which_letter_to_display"));
}

// report_dates entries 3 and 4 hold the start and end of a thirty-day range that ends on the
// clock's date, written in the locale's short form: month first with a two-digit year for the US,
// day first with a four-digit year for the UK, and dots for German.
TEST_F(PageRefreshTest, ReportRangeIsTheLastThirtyDaysInTheUsersShortDateForm)
{
    struct Case {
        QLocale locale;
        const char* from;
        const char* to;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "4/24/07", "5/24/07"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "24/04/2007", "24/05/2007"},
        {QLocale(QLocale::German, QLocale::Germany), "24.04.07", "24.05.07"},
    };
    book.clock.set(QDateTime(QDate(2007, 5, 24), QTime(13, 0)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        ctx().locale = c.locale;
        window.report_dates.clear();
        // After the first locale the window stays on page 7, so later rounds refresh directly
        // instead of changing page.
        if (window.current_page() == 7)
            refresh.tab_refresh();
        else
            show(7);
        EXPECT_EQ(window.report_dates[3], QLatin1String(c.from));
        EXPECT_EQ(window.report_dates[4], QLatin1String(c.to));
    }
}

TEST_F(PageRefreshTest, SetupPageTicksEsmtpLogonOnlyForConnectTypeTwo)
{
    struct Case {
        QVariant connect_type;
        bool ticked;
    };
    // Only connect type 2 ticks setup_chk_1; types 1 and 0 and a null value all leave it unticked.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{0, false}, Case{QVariant(), false}}) {
        SCOPED_TRACE(c.connect_type.toString().toStdString());
        ctx().db_main.execute(QStringLiteral("UPDATE setup SET mailconnecttype = ?"), {c.connect_type});
        // Resets to page 0 so that show(8) is a page change in every round.
        window.page = 0;
        show(8);
        EXPECT_EQ(window.checked[QStringLiteral("setup_chk_1")], c.ticked);
    }
}

TEST_F(PageRefreshTest, SetupPageOfAnAccountWithoutARowLeavesEsmtpUnticked)
{
    // The selected account has no setup row, yet the page still shows the setup status and leaves
    // the box unticked.
    ctx().selection.userid = QStringLiteral("nobody");
    show(8);
    EXPECT_EQ(window.checked[QStringLiteral("setup_chk_1")], false);
    EXPECT_EQ(ctx().status_bar.status(), PageRefresh::setup_status);
}

TEST_F(PageRefreshTest, SetupPageLocksTheOtherPages)
{
    show(8);
    EXPECT_EQ(window.page, 8);
    // Every page except setup is disabled, and so is the list bar.
    EXPECT_EQ(window.disabled_pages, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 9}));
    EXPECT_TRUE(window.disabled.contains(QStringLiteral("ctListBar1")));
}

TEST_F(PageRefreshTest, PageOutsideTheTabsOnlySavesAndResetsThePointer)
{
    // Page 12 is outside the ten pages, so the refresh only resets the pointer and sets no help
    // topic, status or navigators.
    window.page = 12;
    ctx().status_bar.show_status(QStringLiteral("before"));
    refresh.tab_refresh();
    EXPECT_EQ(window.pointer_resets, 1);
    EXPECT_EQ(window.help_topic, 0);
    EXPECT_EQ(ctx().status_bar.status(), QStringLiteral("before"));
    EXPECT_FALSE(window.navigators.has_value());
}

TEST_F(PageRefreshTest, PendingRenameKeepsTheRowUnsaved)
{
    ctx().db_main.execute(QStringLiteral("INSERT INTO seller (Item, username, site, Title) VALUES ('11', 'alice', 'eBay', 'Lamp')"));
    views::AuctionViews views(ctx());
    ctx().selection.status = QStringLiteral("All Auctions");
    // Filtering over all auctions loads the inserted row, so the seller view has a current row to
    // edit.
    views.auction_filter();
    ASSERT_TRUE(views.seller().has_current());
    const auto title = [this] { return ctx().db_main.scalar(QStringLiteral("SELECT Title FROM seller WHERE Item = '11'")).toString(); };

    views.seller().set_value(QStringLiteral("Title"), QStringLiteral("Brass lamp"));
    rename_pending = true;
    // While a rename is pending, leaving the page does not write the edited title, so the stored
    // title stays as it was.
    show(1);
    EXPECT_EQ(title(), QStringLiteral("Lamp"));

    rename_pending = false;
    // With no rename pending, the next page change writes the edit.
    show(2);
    EXPECT_EQ(title(), QStringLiteral("Brass lamp"));
}

}
}
