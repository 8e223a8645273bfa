#include "browser_fixture.h"

using namespace gavelry;
using browser::BrowserPageRules;

namespace {

// A page request whose page cannot be opened, and how it comes about.
struct UnopenedCase {
    const char* name;
    void (BrowserPageRules::*routine)();
    // The fees server of the Misc row; the maker's site is never set.
    const char* fees_server;
    const char* said;
};

void PrintTo(const UnopenedCase& c, std::ostream* os) { *os << c.name; }

class UnopenedRequest : public test::BrowserRulesTest, public ::testing::WithParamInterface<UnopenedCase> {};

// Its box is shown once; after it Secure Logon opens eBay's sign-in page and
// a plain visit to the browser page shows the current auction.
TEST_P(UnopenedRequest, IsDroppedOnceSaid)
{
    const UnopenedCase& c = GetParam();
    ctx().db_main.execute("UPDATE Misc SET servername_fees = ?", {QString::fromLatin1(c.fees_server)});

    (rules.*c.routine)();
    // The browser page refreshes when the command shows it.
    if (!pages.empty())
        rules.refresh_for_requests();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.contains(QLatin1String(c.said))) << book.prompter.shown[0].text.toStdString();
    EXPECT_TRUE(controls.navigated.isEmpty());
    if (QString::fromLatin1(c.said).contains(QLatin1String("maker_site"))) {
        EXPECT_TRUE(pages.empty()) << "no page is shown on the way to a box";
    }

    rules.secure_login_mnu_Click();
    rules.refresh_for_requests();
    rules.WebBrowser1_NavigateComplete2(controls.navigated.value(0), "Sign in", true);
    rules.refresh_for_requests();

    EXPECT_EQ(book.prompter.shown.size(), 1u) << book.prompter.shown.back().text.toStdString();
    EXPECT_EQ(controls.navigated,
              (QStringList{"https://signin.ebay.com/ws/eBayISAPI.dll?SignIn&runame=Tesselon-ProdApp123-gavelry&ruparams=",
                           "https://cgi.ebay.com/aw-cgi/eBayISAPI.dll?ViewItem&item=1234"}));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, UnopenedRequest,
    ::testing::Values(UnopenedCase{"update_check_answered_yes", &BrowserPageRules::view_gavelry_update_page,
                                   "https://cgi3.ebay.com/aw-cgi/", "\"maker_site\""},
                      UnopenedCase{"view_forum", &BrowserPageRules::otwa_mnu_Click, "https://cgi3.ebay.com/aw-cgi/", "\"maker_site\""},
                      UnopenedCase{"view_account_plain_fees_server", &BrowserPageRules::view_account_page,
                                   "http://cgi3.ebay.com/aw-cgi/", "Server name for importing auction fees"}),
    [](const auto& info) { return std::string(info.param.name); });

}
