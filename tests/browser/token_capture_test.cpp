/*
 * Tests how the browser rules take an eBay sign-in token from the address of the configured accept
 * page. The parameterised cases call token_from_accept_address alone. In those cases the reached
 * address must match the configured page's scheme, host in any case, port and path, and must carry
 * a non-empty ebaytkn parameter; plain http passes only for a loopback host. The TokenCapture
 * fixture then raises the browser's navigate and document events and checks where the token and
 * its expiry land, and what the status bar and address box show. It also checks that a failed
 * store, a wrong title or a locked book leaves the old token and expiry in place.
 */
#include "browser/token_capture.h"
#include "browser_fixture.h"
#include "support/book_lock.h"

using namespace gavelry;
using browser::token_from_accept_address;

namespace {

// The configured accept page that every capture case is checked against; a reached address must
// match its scheme, host, port and path.
const QString accept = "https://www.example.net/~gavelry/ebay/accept.htm";
// ebaytkn is percent-encoded, so the cases expect it decoded as AgAAAA+xYz==. tknexp carries a
// time that the capture drops, leaving 2009-01-01.
const QString token_query = "?ebaytkn=AgAAAA%2BxYz%3D%3D&tknexp=2009-01-01+00:00:00";

// One reached address and what should come of it. A nullopt token means nothing is captured, and
// expiry is then not checked.
struct CaptureCase {
    const char* name;
    QString address;
    std::optional<QString> token;
    QString expiry;
};

// Lets gtest print a case by its name in failure output instead of as raw bytes.
void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class TokenFromAddress : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(TokenFromAddress, OnlyFromTheConfiguredAcceptPage)
{
    const CaptureCase& c = GetParam();
    const auto captured = token_from_accept_address(c.address, accept);
    // Capture and expectation must first agree on whether there is a token; ASSERT stops the test
    // there so a nullopt is never dereferenced below.
    ASSERT_EQ(captured.has_value(), c.token.has_value());
    if (captured) {
        EXPECT_EQ(captured->token, *c.token);
        EXPECT_EQ(captured->expiry, c.expiry);
    }
}

// The name generator makes each test carry its case's name, so these names must stay unique and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Addresses, TokenFromAddress,
    ::testing::Values(
        CaptureCase{"accept_page", accept + token_query, QString("AgAAAA+xYz=="), "2009-01-01"},
        CaptureCase{"host_in_other_case", "https://WWW.Example.NET/~gavelry/ebay/accept.htm" + token_query,
                    QString("AgAAAA+xYz=="), "2009-01-01"},
        CaptureCase{"parameters_in_other_order", accept + "?tknexp=2010-05-06+01:02:03&ebaytkn=Ab%2Fc", QString("Ab/c"), "2010-05-06"},
        CaptureCase{"plus_in_token_stays_plus", accept + "?ebaytkn=Ab+cd&tknexp=2009-01-01+00:00:00", QString("Ab+cd"), "2009-01-01"},
        CaptureCase{"expiry_without_time", accept + "?ebaytkn=Abc&tknexp=2009-01-01", QString("Abc"), "2009-01-01"},
        CaptureCase{"no_expiry", accept + "?ebaytkn=Abc", QString("Abc"), ""},
        // A token longer than the old 1500-character buffer is kept whole.
        CaptureCase{"long_token", accept + "?ebaytkn=" + QString(3000, 'A') + "%3D&tknexp=2009-01-01+00:00:00",
                    QString(3000, 'A') + "=", "2009-01-01"},
        CaptureCase{"other_host", "https://evil.example.com/~gavelry/ebay/accept.htm" + token_query, std::nullopt, ""},
        CaptureCase{"host_as_prefix", "https://www.example.net.evil.com/~gavelry/ebay/accept.htm" + token_query, std::nullopt, ""},
        CaptureCase{"other_path", "https://www.example.net/~gavelry/ebay/reject.htm" + token_query, std::nullopt, ""},
        CaptureCase{"other_port", "https://www.example.net:8443/~gavelry/ebay/accept.htm" + token_query, std::nullopt, ""},
        CaptureCase{"plain_http", "http://www.example.net/~gavelry/ebay/accept.htm" + token_query, std::nullopt, ""},
        CaptureCase{"https_page_reached_over_http", "http://www.example.net:443/~gavelry/ebay/accept.htm" + token_query,
                    std::nullopt, ""},
        CaptureCase{"without_ebaytkn", accept + "?tknexp=2009-01-01+00:00:00", std::nullopt, ""},
        CaptureCase{"empty_ebaytkn", accept + "?ebaytkn=&tknexp=2009-01-01+00:00:00", std::nullopt, ""},
        CaptureCase{"name_only_inside_another", accept + "?xebaytkn=Abc&tknexp=2009-01-01+00:00:00", std::nullopt, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The offline stand-in serves the accept page over plain http on this machine.
TEST(TokenFromAddress, PlainHttpOnlyFromThisMachine)
{
    // Each case pairs a configured accept page with the address actually reached; taken says
    // whether a token should come out.
    const struct {
        const char* name;
        QString accept;
        QString reached;
        bool taken;
    } cases[] = {
        {"loopback_address", "http://127.0.0.1:8099/~gavelry/ebay/accept.htm", "http://127.0.0.1:8099/~gavelry/ebay/accept.htm", true},
        {"localhost", "http://localhost:8099/~gavelry/ebay/accept.htm", "http://localhost:8099/~gavelry/ebay/accept.htm", true},
        {"other_port", "http://127.0.0.1:8099/~gavelry/ebay/accept.htm", "http://127.0.0.1:8100/~gavelry/ebay/accept.htm", false},
        {"https_configured", "https://127.0.0.1:8099/~gavelry/ebay/accept.htm", "http://127.0.0.1:8099/~gavelry/ebay/accept.htm", false},
        {"remote_host", "http://www.example.net/~gavelry/ebay/accept.htm", "http://www.example.net/~gavelry/ebay/accept.htm", false},
        {"lan_address", "http://192.168.1.5/~gavelry/ebay/accept.htm", "http://192.168.1.5/~gavelry/ebay/accept.htm", false},
    };
    // Every reached address gets the same query, so only scheme, host and port decide. other_port
    // shows the port must match even on loopback, and https_configured shows an http address never
    // matches an https page.
    for (const auto& c : cases)
        EXPECT_EQ(token_from_accept_address(c.reached + token_query, c.accept).has_value(), c.taken) << c.name;
}

TEST(TokenFromAddress, NothingWhileNoAcceptPageIsConfigured)
{
    // With no configured page, no address is taken, even one that matches the usual accept page
    // exactly.
    EXPECT_FALSE(token_from_accept_address(accept + token_query, ""));
}

// Drives the capture through the events the browser raises, using the rules object and the account
// set up by BrowserRulesTest.
class TokenCapture : public test::BrowserRulesTest {
protected:
    // What the browser raises when it reaches a page.
    void reach(const QString& address, const QString& title)
    {
        // Both events are raised, NavigateComplete2 first, so a test sees the state after the
        // whole arrival whichever event does the capture.
        rules.WebBrowser1_NavigateComplete2(address, title, true);
        rules.WebBrowser1_DocumentComplete(address, title);
    }
};

TEST_F(TokenCapture, TheAcceptPageStoresTokenAndExpiryAndKeepsTheTokenOutOfTheAddressBox)
{
    // Set beforehand so the test can see a successful capture clear the request for the sign-in
    // page.
    ctx().signin_page_request = true;

    reach(accept_page + token_query, "Accept");

    EXPECT_EQ(secrets["alice"], "AgAAAA+xYz==");
    EXPECT_EQ(tknexp(), "2009-01-01");
    // The setup row's token column stays NULL: the token goes only to the secret store, while the
    // expiry is written to the row.
    EXPECT_TRUE(ctx().db_main.scalar("SELECT ebaytkn FROM setup WHERE Userid = 'alice'").isNull());
    EXPECT_EQ(book.status_bar.status(), "Please Wait ..... completed");
    EXPECT_FALSE(ctx().signin_page_request);
    // The address box gets exactly one entry, the accept page without its query, so the token
    // never shows on screen.
    ASSERT_EQ(controls.addresses.size(), 1);
    EXPECT_EQ(controls.addresses[0], accept_page);
    EXPECT_FALSE(controls.addresses[0].contains("AgAAAA"));
}

TEST_F(TokenCapture, TheTokenGoesToTheAccountCurrentAtThatMoment)
{
    // The second account needs a setup row; an account without one gets no token, as a later test
    // shows.
    ctx().db_main.execute("INSERT INTO setup (Userid) VALUES ('bob')");
    // Changing the selection after setup shows the capture uses the account selected when the page
    // arrives.
    ctx().selection.userid = "bob";

    reach(accept_page + token_query, "Accept");

    EXPECT_EQ(secrets.count("alice"), 0u);
    EXPECT_EQ(secrets["bob"], "AgAAAA+xYz==");
    EXPECT_EQ(ctx().db_main.scalar("SELECT tknexp FROM setup WHERE Userid = 'bob'").toString(), "2009-01-01");
    // tknexp() reads the fixture's default account, whose expiry stays empty because the capture
    // went elsewhere.
    EXPECT_TRUE(tknexp().isEmpty());
}

// A reached page that must not lead to a capture: wrong host, no token, or a title other than
// exactly Accept.
struct NoCaptureCase {
    const char* name;
    QString address;
    QString title;
};

void PrintTo(const NoCaptureCase& c, std::ostream* os) { *os << c.name; }

class TokenNotCaptured : public TokenCapture, public ::testing::WithParamInterface<NoCaptureCase> {};

TEST_P(TokenNotCaptured, StoresNothingAndKeepsTheStoredToken)
{
    // A known token, expiry and status are put in place first, so the test proves nothing was
    // overwritten and not merely that nothing new appeared.
    secrets["alice"] = "OldToken";
    ctx().db_main.execute("UPDATE setup SET tknexp = '2008-01-01' WHERE Userid = 'alice'");
    book.status_bar.show_status("before");

    reach(GetParam().address, GetParam().title);

    EXPECT_EQ(secrets["alice"], "OldToken");
    EXPECT_EQ(tknexp(), "2008-01-01");
    EXPECT_EQ(book.status_bar.status(), "before");
    // Whatever the address box lists, none of it may carry the token parameter.
    for (const QString& listed : controls.addresses)
        EXPECT_FALSE(listed.contains("ebaytkn")) << listed.toStdString();
}

// The last two cases keep a matching address and change only the title, so the title is compared
// exactly, case included.
INSTANTIATE_TEST_SUITE_P(
    Pages, TokenNotCaptured,
    ::testing::Values(NoCaptureCase{"other_host", "https://evil.example.com/~gavelry/ebay/accept.htm" + token_query, "Accept"},
                      NoCaptureCase{"without_ebaytkn", "https://www.example.net/~gavelry/ebay/accept.htm?tknexp=2009-01-01+00:00:00",
                                    "Accept"},
                      NoCaptureCase{"title_in_other_case", "https://www.example.net/~gavelry/ebay/accept.htm" + token_query, "accept"},
                      NoCaptureCase{"title_with_more", "https://www.example.net/~gavelry/ebay/accept.htm" + token_query, "Accept page"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TokenCapture, AnAccountWithoutSetupRowGetsNoToken)
{
    // This account has no setup row, so nothing reaches the secret store.
    ctx().selection.userid = "nobody";
    reach(accept_page + token_query, "Accept");
    EXPECT_TRUE(secrets.empty());
}

TEST_F(TokenCapture, AFailingSecretStoreIsReportedAndChangesNothing)
{
    // Makes the fixture's secret store fail; the box text below carries the reason it gives.
    secret_store_works = false;
    ctx().db_main.execute("UPDATE setup SET tknexp = '2008-01-01' WHERE Userid = 'alice'");
    ctx().signin_page_request = true;

    // extract_token is called directly, without the navigation events.
    rules.extract_token(accept_page + token_query, "Accept");

    // The expiry keeps its old value, so the row is not written when the token could not be
    // stored.
    EXPECT_EQ(tknexp(), "2008-01-01");
    EXPECT_NE(book.status_bar.status(), "Please Wait ..... completed");
    // Exactly one critical box: its first line says what failed and its second the store's reason.
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].title, "Token Not Stored");
    EXPECT_EQ(book.prompter.shown[0].text, "The eBay token could not be stored.\nThe desktop keyring did not answer.");
    // The sign-in page is still wanted.
    EXPECT_TRUE(ctx().signin_page_request);
}


// The book is in use when the accept page is reached: the box says the
// sign-in was not recorded and why, as a sentence; the old expiry stays.
TEST_F(TokenCapture, AnAcceptPageOnABookInUseSaysWhyInASentence)
{
    ctx().db_main.execute("UPDATE setup SET tknexp = '2008-01-01' WHERE Userid = 'alice'");
    {
        // The lock is held only inside this block and is released at the closing brace, before the
        // checks run.
        test::HeldBookLock other_program(book.path());
        reach(accept_page + token_query, "Accept");
    }
    // The old expiry stays, and one critical box explains in two sentences that the book was held
    // by another program.
    EXPECT_EQ(tknexp(), "2008-01-01");
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_EQ(book.prompter.shown[0].text,
              "The eBay sign-in could not be recorded in the book.\nThe book is in use by another program.");
}

}
