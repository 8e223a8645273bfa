/*
 * Tests UtilityCalls, the menu commands that send legacy XML API requests (access rules, official
 * time, return URL and logo) and save each reply to a file in the book's folder. A command picks
 * production or sandbox keys from the API menu and signs in with the account's token, or without
 * use_Auth with its user id and password. It keeps a masked copy of the request as lastrequest.xml
 * and shows a box when something fails. The checks cover headers and exact bodies, owner-only file
 * modes, the box shown for each failure, sending nothing when keys, login or the account row are
 * missing, and a normal pointer after every command.
 */
#include "ebayapi/utility_calls.h"

#include "ebay_fixture.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_request.h"

#include <QApplication>
#include <sys/stat.h>

using namespace gavelry;
using namespace gavelry::ebayapi;
using core::PromptIcon;
using fake_ebay::FailureMode;

namespace {

class UtilityCallsTest : public test::EbayFixture {
protected:
    // Runs after each test body: every path through a command, failures included, must have
    // removed the override cursor.
    void TearDown() override
    {
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal after every call";
    }

    // Returns the permission bits of a file in the book's folder, for comparison with 0600.
    mode_t mode_of(const char* name) const
    {
        struct stat st {};
        ::stat(QFile::encodeName(book.folder() + QLatin1Char('/') + QLatin1String(name)).constData(), &st);
        return st.st_mode & 0777;
    }

    // Joins all shown box titles with " | ", to be printed when a test expected no box.
    QString box_titles() const
    {
        QStringList titles;
        for (const auto& s : book.prompter.shown)
            titles << s.title;
        return titles.join(QLatin1String(" | "));
    }

    // Built once per test from the fixture's context and credentials; tests change the menu,
    // settings or credentials before running a command.
    UtilityCalls calls{ctx(), credentials};
};

TEST_F(UtilityCallsTest, AccessRulesSendTheEightHeadersAndTheEscapedBody)
{
    calls.API_POST();
    EXPECT_TRUE(shown().empty()) << box_titles().toStdString();

    const auto sent = production.requests();
    ASSERT_EQ(sent.size(), 1u);
    // Eight headers in this order. The session certificate joins the dev, app and cert ids with
    // semicolons, and the site id is 3 here.
    const std::vector<std::pair<std::string, std::string>> headers = {
        {"X-EBAY-API-COMPATIBILITY-LEVEL", "343"},  {"X-EBAY-API-SESSION-CERTIFICATE", "devid1;prodapp;prodcert"},
        {"X-EBAY-API-DEV-NAME", "devid1"},          {"X-EBAY-API-APP-NAME", "prodapp"},
        {"X-EBAY-API-CERT-NAME", "prodcert"},       {"X-EBAY-API-CALL-NAME", "GetAPIAccessRules"},
        {"X-EBAY-API-SITEID", "3"},                 {"X-EBAY-API-DETAIL-LEVEL", "0"}};
    EXPECT_EQ(sent[0].ebay_headers(), headers);
    // The declaration uses single quotes, and the token is escaped inside RequestToken.
    EXPECT_EQ(sent[0].body, "<?xml version='1.0' encoding='utf-8'?><request>"
                            "<RequestToken>AgAAAA&lt;tok&gt;&amp;en+/x==</RequestToken>"
                            "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel>"
                            "<Verb>GetAPIAccessRules</Verb><SiteId>3</SiteId></request>");
    // eBay read the token back exactly (the fake only knows it as written).
    EXPECT_EQ(sent[0].body_value("//RequestToken"), token);

    // The reply is saved ending in CRLF, and lastrequest.xml is the request with the token
    // replaced by **** and a CRLF added.
    const QByteArray rules = file("access_rules.xml");
    EXPECT_TRUE(rules.endsWith("</eBay>\r\n"));
    EXPECT_TRUE(rules.contains("<ApiAccessRules>"));
    const QByteArray last = file("lastrequest.xml");
    EXPECT_EQ(last, QByteArray("<?xml version='1.0' encoding='utf-8'?><request><RequestToken>****</RequestToken>"
                               "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel>"
                               "<Verb>GetAPIAccessRules</Verb><SiteId>3</SiteId></request>\r\n"));
    // Both files are readable and writable by their owner only.
    EXPECT_EQ(mode_of("lastrequest.xml"), 0600u);
    EXPECT_EQ(mode_of("access_rules.xml"), 0600u);
}

TEST_F(UtilityCallsTest, UncheckingProductionSendsTheNextCallToTheSandbox)
{
    // The production flag is read as each command runs. The first call goes to the sandbox with
    // the sandbox app and cert ids but the same dev id; the second goes to production.
    ctx().api_menu.production_apikeys = false;
    calls.API_POST();
    ctx().api_menu.production_apikeys = true;
    calls.API_ebaytime();

    EXPECT_TRUE(shown().empty()) << box_titles().toStdString();
    ASSERT_EQ(sandbox.requests().size(), 1u);
    const auto to_sandbox = sandbox.requests().at(0);
    EXPECT_EQ(to_sandbox.call_name, "GetAPIAccessRules");
    EXPECT_EQ(to_sandbox.header("X-EBAY-API-DEV-NAME"), "devid1");
    EXPECT_EQ(to_sandbox.header("X-EBAY-API-APP-NAME"), "sandapp");
    EXPECT_EQ(to_sandbox.header("X-EBAY-API-CERT-NAME"), "sandcert");
    EXPECT_EQ(to_sandbox.header("X-EBAY-API-SESSION-CERTIFICATE"), "devid1;sandapp;sandcert");
    ASSERT_EQ(production.requests().size(), 1u);
    EXPECT_EQ(production.requests()[0].call_name, "GeteBayOfficialTime");
    EXPECT_TRUE(file("ebaytime.xml").contains("<EBayTime>"));
}

TEST_F(UtilityCallsTest, UserIdAndPasswordWithoutUseAuth)
{
    // Without use_Auth the body carries RequestUserId and an escaped RequestPassword and no
    // RequestToken, and the saved copy masks the password.
    ctx().api_menu.use_Auth = false;
    credentials.passwords[QStringLiteral("alice")] = QStringLiteral("pa<ss");
    production.edit([](fake_ebay::State& s) { s.passwords["alice"] = "pa<ss"; });

    calls.API_POST();

    EXPECT_TRUE(shown().empty()) << box_titles().toStdString();
    const std::string body = production.requests().at(0).body;
    EXPECT_NE(body.find("<RequestUserId>alice</RequestUserId><RequestPassword>pa&lt;ss</RequestPassword>"), std::string::npos);
    EXPECT_EQ(body.find("RequestToken"), std::string::npos);
    EXPECT_FALSE(file("lastrequest.xml").contains("pa&lt;ss"));
    EXPECT_TRUE(file("lastrequest.xml").contains("<RequestPassword>****</RequestPassword>"));
}

TEST_F(UtilityCallsTest, AnInvalidTokenShowsEbaysMessageAndRequestsTheSignInPage)
{
    int browser_shown = 0;
    // The hook counts how often the sign-in page is opened.
    ctx().show_browser_page = [&] { ++browser_shown; };
    credentials.tokens[QStringLiteral("alice")] = QStringLiteral("expired-token");

    calls.API_POST();

    // Error 931 gives one critical box titled with the code, with the program's sentence first and
    // eBay's long message under it. It also sets signin_page_request and opens the page once.
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, PromptIcon::Critical);
    EXPECT_EQ(shown()[0].title, "Error 931");
    EXPECT_EQ(shown()[0].text, "eBay refused the call.\nValidation of the authentication token in API request failed.");
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_EQ(browser_shown, 1);
    // The error document is still saved as the reply, while the saved request keeps no trace of
    // the expired token.
    EXPECT_TRUE(file("access_rules.xml").contains("<Code>931</Code>")) << "an eBay error is still a reply";
    EXPECT_FALSE(file("lastrequest.xml").contains("expired-token"));
}

// Without a stored token eBay could only refuse: nothing is sent, and the
// command asks for the sign-in instead of telling eBay's refusal.
TEST_F(UtilityCallsTest, AMissingLoginSendsNothingAndAsksForTheSignIn)
{
    // With no tokens stored, send throws NoTokenStored before anything is written; the command
    // turns this into a Login Required box and a sign-in request.
    credentials.tokens.clear();
    LegacyXmlApi api(ctx(), credentials);
    const ApiKeys keys = select_api_keys(ctx());
    const AccountLogin login = api.login();
    api.request_string = legacy_request(legacy_credentials(true, login), QStringLiteral("GetAPIAccessRules"), site_element(login.site));
    EXPECT_THROW(api.send(keys, login, {QStringLiteral("GetAPIAccessRules"), login.site, QStringLiteral("/access_rules.xml")}),
                 NoTokenStored);
    EXPECT_FALSE(has_file("lastrequest.xml")) << "nothing was sent";

    calls.API_POST();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].title, "Login Required");
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_FALSE(has_file("lastrequest.xml"));
    EXPECT_FALSE(has_file("access_rules.xml"));
}

TEST_F(UtilityCallsTest, NoUsableAnswerShowsTheConnectionBoxesAndWritesNoReply)
{
    struct Case {
        const char* name;
        std::function<void(UtilityCallsTest&)> arrange;
    };
    // Each case makes the call fail in its own way. Either a port that was open is now closed, or
    // a server answers with an error status, a cut or foreign document, nothing, or nesting 100000
    // deep.
    const std::vector<Case> cases = {
        {"closed port",
         [](UtilityCallsTest& t) {
             // The server lives only inside the inner block, so once it is destroyed its endpoint
             // names a port with no listener.
             std::string gone;
             {
                 fake_ebay::FakeEbayServer closed;
                 gone = closed.endpoint();
             }
             t.book.settings.set(setting::production_endpoint, QString::fromStdString(gone));
         }},
        {"HTTP 500", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::Http500}); }},
        {"truncated body", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::TruncatedBody}); }},
        {"cut XML", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::CutXml}); }},
        {"XHTML page", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::XhtmlPage}); }},
        {"Trading document", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::OtherDocument}); }},
        {"empty body", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::EmptyBody}); }},
        {"nested 100000 deep", [](UtilityCallsTest& t) { t.production.fail({.mode = FailureMode::DeepReply}); }},
    };
    const QString endpoint = QString::fromStdString(production.endpoint());
    for (const Case& c : cases) {
        // Each case starts with no boxes, no reply file and the working endpoint, so one case's
        // state does not carry into the next.
        shown().clear();
        QFile::remove(book.folder() + QStringLiteral("/GetReturnURL.xml"));
        book.settings.set(setting::production_endpoint, endpoint);
        c.arrange(*this);

        calls.API_getreturnURL();

        // One box in the program's words: a server that answered (a status, a
        // document, a part of one) is not told as no connection, and none
        // that did not is told by its cause.
        const bool answered = c.name != std::string("closed port");
        ASSERT_EQ(shown().size(), 1u) << c.name << ": " << box_titles().toStdString();
        EXPECT_EQ(shown()[0].icon, PromptIcon::Critical) << c.name;
        EXPECT_EQ(shown()[0].title, "eBay Call Failed") << c.name;
        if (!answered) {
            // Only the refused connection gets the "did not reach eBay" text; a server that
            // answered must not be described as an Internet problem.
            EXPECT_EQ(shown()[0].text, "The call did not reach eBay: nothing was sent.\nThe server could not be reached.") << c.name;
        } else {
            EXPECT_FALSE(shown()[0].text.contains(QStringLiteral("Internet"))) << c.name;
        }
        // A failed call leaves no GetReturnURL.xml, so a stale or partial file cannot pass for a
        // reply.
        EXPECT_FALSE(has_file("GetReturnURL.xml")) << c.name << ": a failure is not a reply";
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.name;
    }
}

TEST_F(UtilityCallsTest, KeysNotSetSayWhichSettingToFillAndSendNothing)
{
    // An empty cert id stops the command before anything is sent, and the box names the setting
    // and the "eBay API Keys" place to fill it.
    book.settings.set(setting::production_cert_id, QString());

    calls.API_POST();

    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].icon, PromptIcon::Critical);
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("ProductionCertID"))) << shown()[0].text.toStdString();
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("\"eBay API Keys\"")));
    EXPECT_TRUE(production.requests().empty());
    EXPECT_FALSE(has_file("lastrequest.xml"));
}

TEST_F(UtilityCallsTest, ReturnUrlCallsUseSiteZeroAndTheChosenSetsRuName)
{
    // Both return URL calls use site 0. SetReturnURL sends the accept and reject pages in CDATA
    // with blanks inside, plus the RuName of the chosen key set, here the sandbox set.
    ctx().api_menu.production_apikeys = false;
    calls.API_setreturnURL();
    calls.API_getreturnURL();

    EXPECT_TRUE(shown().empty()) << box_titles().toStdString();
    const auto set = sandbox.requests_for("SetReturnURL");
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].header("X-EBAY-API-SITEID"), "0");
    const std::string body = set[0].body;
    EXPECT_NE(body.find("<Verb>SetReturnURL</Verb><SiteId>0</SiteId><Action>update</Action>"
                        "<AcceptURL><![CDATA[ https://pages.example.com/~gavelry/ebay/accept.htm ]]></AcceptURL>"
                        "<RejectURL><![CDATA[ https://pages.example.com/~gavelry/ebay/reject.htm ]]></RejectURL>"
                        "<RuName>Tesselon-sandapp-gavelry</RuName></request>"),
              std::string::npos)
        << body;
    const auto get = sandbox.requests_for("GetReturnURL");
    ASSERT_EQ(get.size(), 1u);
    EXPECT_EQ(get[0].header("X-EBAY-API-SITEID"), "0");
    EXPECT_EQ(get[0].body_value("//SiteId"), "0");
    EXPECT_TRUE(file("GetReturnURL.xml").contains("<RuName>Tesselon-sandapp-gavelry</RuName>"));
    EXPECT_TRUE(has_file("SetReturnURL.xml"));
}

TEST_F(UtilityCallsTest, SetReturnUrlWithoutThePageHostSaysWhatToFill)
{
    // Without ReturnPageHost the command names the setting to fill and sends nothing.
    book.settings.set(setting::return_page_host, QString());
    calls.API_setreturnURL();
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_TRUE(shown()[0].text.contains(QStringLiteral("ReturnPageHost")));
    EXPECT_TRUE(production.requests().empty());
}

TEST_F(UtilityCallsTest, APageHostThatWouldCloseTheSectionStaysInsideIt)
{
    ctx().api_menu.production_apikeys = false;
    // The host holds ]]> and markup, yet it must stay text: the parsed AcceptURL equals the full
    // address and only one RuName element exists.
    const QString host = QStringLiteral("pages.example.com]]><RuName>evil<x>&y");
    book.settings.set(setting::return_page_host, host);
    calls.API_setreturnURL();

    const auto set = sandbox.requests_for("SetReturnURL");
    ASSERT_EQ(set.size(), 1u);
    pugi::xml_document sent;
    ASSERT_TRUE(sent.load_string(set[0].body.c_str())) << set[0].body;
    const pugi::xml_node request = sent.child("request");
    std::string accept;
    // A ]]> cannot sit inside a single CDATA section, so AcceptURL may be split into several
    // nodes, and all its children are joined before the comparison.
    for (const pugi::xml_node part : request.child("AcceptURL").children())
        accept += part.value();
    EXPECT_EQ(QString::fromStdString(accept), QStringLiteral(" https://") + host + QStringLiteral("/~gavelry/ebay/accept.htm "));
    EXPECT_EQ(std::distance(request.children("RuName").begin(), request.children("RuName").end()), 1);
    EXPECT_STREQ(request.child_value("RuName"), "Tesselon-sandapp-gavelry");
}

TEST_F(UtilityCallsTest, LogoUrlTakesTheLastLogoAndFailsSilently)
{
    // Three logos are returned, and the last one in the reply is the one kept.
    production.edit([](fake_ebay::State& s) {
        s.logo_urls = {"https://logos.example/1.gif", "https://logos.example/2.gif", "https://logos.example/3.gif"};
    });
    calls.get_ebaylogo();
    EXPECT_EQ(calls.logo_url, "https://logos.example/3.gif");
    // GetLogoURL saves its reply but not its request, and it leaves its status text in the status
    // bar.
    EXPECT_FALSE(has_file("lastrequest.xml")) << "GetLogoURL writes no lastrequest.xml";
    EXPECT_TRUE(has_file("ebaylogo.xml"));
    EXPECT_EQ(book.status_bar.status(), "Verifying Auction Details and retrieving auction fees..... please wait");
    const auto sent = production.requests_for("GetLogoURL");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find("<Verb>GetLogoURL</Verb><Size>Small</Size><SiteId>3</SiteId></request>"), std::string::npos);

    // A failure here changes nothing: the earlier logo_url stays and no box is shown.
    production.fail({.mode = FailureMode::Http500});
    calls.get_ebaylogo();
    EXPECT_EQ(calls.logo_url, "https://logos.example/3.gif");
    EXPECT_TRUE(shown().empty());
}

}

// The account's row cannot be read: nothing is sent, and the box says so,
// with the book's cause as a sentence under it.
TEST_F(UtilityCallsTest, ABookThatCannotGiveTheAccountSaysWhyAndSendsNothing)
{
    // Renaming the setup table makes the account's row unreadable; the command sends nothing and
    // shows a Database Error box naming the call, with the book's cause under it.
    book.db().execute(QStringLiteral("ALTER TABLE setup RENAME TO setup_kept"));
    calls.API_ebaytime();
    EXPECT_TRUE(production.requests().empty());
    ASSERT_EQ(shown().size(), 1u) << box_titles().toStdString();
    EXPECT_EQ(shown()[0].title, QStringLiteral("Database Error"));
    EXPECT_EQ(shown()[0].text, QStringLiteral("GeteBayOfficialTime was not sent.\nThe book has no table setup."));
}
