/*
 * Tests the pieces behind calls to eBay's older XML API: the request body with its credentials,
 * the headers, production or sandbox key selection, the return-page URLs and the API menu's check
 * marks. Account values are XML-escaped before they reach the body. Keys that are missing or would
 * break a header are refused with an ApiKeysMissing that names each setting. Each test builds its
 * own settings in a temporary directory and needs no server.
 */
#include "ebayapi/api_keys.h"
#include "ebayapi/api_menu.h"
#include "ebayapi/legacy_request.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

// The password and token both hold <, > and &, so the expected bodies below show each escape.
AccountLogin alice()
{
    return {QStringLiteral("alice"), QStringLiteral("pa<ss&word"), QStringLiteral("AgAA<tok>&en+/x=="), QStringLiteral("3")};
}

TEST(LegacyRequest, TokenRequestIsBuiltPieceByPieceWithEveryValueEscaped)
{
    // With use_auth true only the token goes in as credentials; the body wraps it, the fixed
    // ErrorLevel and DetailLevel, the verb and the site element in one request root.
    const QString body = legacy_request(legacy_credentials(true, alice()), QStringLiteral("GetAPIAccessRules"),
                                        site_element(QStringLiteral("3")));
    EXPECT_EQ(body, QStringLiteral("<?xml version='1.0' encoding='utf-8'?><request>"
                                   "<RequestToken>AgAA&lt;tok&gt;&amp;en+/x==</RequestToken>"
                                   "<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel>"
                                   "<Verb>GetAPIAccessRules</Verb><SiteId>3</SiteId></request>"));
}

TEST(LegacyRequest, CredentialsFollowUseAuth)
{
    AccountLogin login = alice();
    // An apostrophe in the userid shows the escaping covers &apos; as well.
    login.userid = QStringLiteral("o'brien");
    EXPECT_EQ(legacy_credentials(false, login),
              QStringLiteral("<RequestUserId>o&apos;brien</RequestUserId><RequestPassword>pa&lt;ss&amp;word</RequestPassword>"));
    EXPECT_FALSE(legacy_credentials(false, login).contains(QStringLiteral("RequestToken")));

    // An empty token still gives an empty RequestToken element rather than falling back to userid
    // and password.
    login.token.clear();
    EXPECT_EQ(legacy_credentials(true, login), QStringLiteral("<RequestToken></RequestToken>"));
}

TEST(LegacyRequest, EightHeadersInTheirOrder)
{
    // The fields map to the headers as the expected list shows: compatibility level, key triple
    // passed through as is, the dev, app and cert ids, and the server URL, which sends no header.
    ApiKeys keys{QStringLiteral("343"), QStringLiteral("d;a;c"), QStringLiteral("d"), QStringLiteral("a"), QStringLiteral("c"),
                 QStringLiteral("https://api.example/ws/api.dll")};
    const auto headers = legacy_headers(keys, QStringLiteral("GetReturnURL"), QStringLiteral("0"));
    std::vector<std::pair<QByteArray, QByteArray>> got;
    for (const auto& h : headers)
        got.emplace_back(h.name, h.value);
    const std::vector<std::pair<QByteArray, QByteArray>> expected = {
        {"X-EBAY-API-COMPATIBILITY-LEVEL", "343"}, {"X-EBAY-API-SESSION-CERTIFICATE", "d;a;c"},
        {"X-EBAY-API-DEV-NAME", "d"},              {"X-EBAY-API-APP-NAME", "a"},
        {"X-EBAY-API-CERT-NAME", "c"},             {"X-EBAY-API-CALL-NAME", "GetReturnURL"},
        {"X-EBAY-API-SITEID", "0"},                {"X-EBAY-API-DETAIL-LEVEL", "0"}};
    // Comparing vectors of pairs checks header order as well as content.
    EXPECT_EQ(got, expected);
}

class ApiKeysTest : public ::testing::Test {
protected:
    void set(const core::SettingKey& key, const char* value) { settings.set(key, QString::fromUtf8(value)); }

    QTemporaryDir dir;
    // A fresh, empty ini per test, so any key not set reads as absent.
    core::SettingsStore settings{dir.path() + "/Gavelry.ini"};
};

TEST_F(ApiKeysTest, ProductionAndSandboxSetsWithTheSameDeveloperId)
{
    set(setting::production_dev_id, "dev14");
    set(setting::production_app_id, "prodapp");
    set(setting::production_cert_id, "prodcert");
    set(setting::sandbox_app_id, "sandapp");
    set(setting::sandbox_cert_id, "sandcert");

    // The triple joins the dev, app and cert ids with semicolons; with no endpoint set, the server
    // URL is eBay's production address.
    const ApiKeys production = select_api_keys(settings, true);
    EXPECT_EQ(production.compat_level, "343");
    EXPECT_EQ(production.key_triple, "dev14;prodapp;prodcert");
    EXPECT_EQ(production.server_url, "https://api.ebay.com/ws/api.dll");
    EXPECT_EQ(runame(production), "Tesselon-prodapp-gavelry");

    // The sandbox has no dev id of its own yet, so it takes the production one alongside its own
    // app and cert ids.
    const ApiKeys sandbox = select_api_keys(settings, false);
    EXPECT_EQ(sandbox.compat_level, "343");
    EXPECT_EQ(sandbox.key_triple, "dev14;sandapp;sandcert");
    EXPECT_EQ(sandbox.server_url, "https://api.sandbox.ebay.com/ws/api.dll");

    set(setting::sandbox_dev_id, "sanddev");
    // Once set, the sandbox's own dev id is used instead.
    EXPECT_EQ(select_api_keys(settings, false).dev_id, "sanddev");
}

TEST(ApiKeys, MissingOrUnusableKeysAreNamed)
{
    using Fill = std::function<void(core::SettingsStore&)>;
    auto put = [](core::SettingsStore& s, const core::SettingKey& key, const char* value) { s.set(key, QString::fromUtf8(value)); };
    const Fill complete_production = [&](core::SettingsStore& s) {
        put(s, setting::production_dev_id, "dev");
        put(s, setting::production_app_id, "app");
        put(s, setting::production_cert_id, "cert");
    };
    struct Case {
        const char* name;
        bool production;
        Fill fill;
        QStringList named;
    };
    // Each case fills a fresh store and lists, in order, the settings the exception must name; a
    // production dev id covers the sandbox, so only its app and cert ids are reported.
    const std::vector<Case> cases = {
        {"nothing set", true, [](core::SettingsStore&) {}, {"ProductionDevID", "ProductionAppID", "ProductionCertID"}},
        {"sandbox without its own keys", false, [&](core::SettingsStore& s) { put(s, setting::production_dev_id, "dev"); },
         {"SandboxAppID", "SandboxCertID"}},
        {"line break in a key", true,
         [&](core::SettingsStore& s) {
             complete_production(s);
             // A CR LF in a key would add a header line, so a present but unusable key is named
             // just like a missing one.
             put(s, setting::production_app_id, "app\r\nX-Injected: 1");
         },
         {"ProductionAppID"}},
        {"endpoint emptied", true,
         [&](core::SettingsStore& s) {
             complete_production(s);
             // An empty endpoint is reported, unlike an unset one, which falls back to the default
             // URL.
             put(s, setting::production_endpoint, "");
         },
         {"ProductionEndpoint"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        core::SettingsStore settings(dir.path() + "/Gavelry.ini");
        c.fill(settings);
        try {
            select_api_keys(settings, c.production);
            ADD_FAILURE() << c.name << ": no complaint";
        } catch (const ApiKeysMissing& e) {
            EXPECT_EQ(e.keys(), c.named) << c.name;
            for (const QString& key : c.named)
                EXPECT_TRUE(e.message().contains(key)) << c.name;
            // Every key named is one the keys dialog edits: the box sends the user there.
            EXPECT_TRUE(e.in_keys_dialog()) << c.name;
            EXPECT_TRUE(e.message().contains("\"eBay API Keys\" (Setup page, General Properties)")) << c.name;
        }
    }
}

TEST_F(ApiKeysTest, ReturnPagesNeedTheirHost)
{
    try {
        // The store starts with no ReturnPageHost, so this call must throw.
        accept_page_url(settings);
        ADD_FAILURE() << "no complaint";
    } catch (const ApiKeysMissing& e) {
        // The keys dialog holds the host too: the box sends the user there.
        EXPECT_TRUE(e.in_keys_dialog());
        EXPECT_TRUE(e.message().contains("ReturnPageHost in \"eBay API Keys\""));
    }
    set(setting::return_page_host, "pages.example.com");
    EXPECT_EQ(accept_page_url(settings), "https://pages.example.com/~gavelry/ebay/accept.htm");
    EXPECT_EQ(reject_page_url(settings), "https://pages.example.com/~gavelry/ebay/reject.htm");
    set(setting::return_page_host, "evil.example/x?");
    EXPECT_THROW(accept_page_url(settings), ApiKeysMissing);
    // The offline stand-in serves the pages over plain http on this computer.
    set(setting::return_page_host, "http://127.0.0.1:8099");
    EXPECT_EQ(accept_page_url(settings), "http://127.0.0.1:8099/~gavelry/ebay/accept.htm");
    set(setting::return_page_host, "https://pages.example.com");
    EXPECT_EQ(reject_page_url(settings), "https://pages.example.com/~gavelry/ebay/reject.htm");
    for (const char* refused : {"http://pages.example.com", "http://127.0.0.1:8099/x", "ftp://127.0.0.1"}) {
        set(setting::return_page_host, refused);
        EXPECT_THROW(accept_page_url(settings), ApiKeysMissing) << refused;
    }
}

TEST(ApiMenu, TogglesFlipOnlyTheirOwnMark)
{
    // Fresh checks start with production keys and authentication marked and logging unmarked.
    core::ApiMenuChecks checks;
    EXPECT_TRUE(api_menu_checked(checks, "production_apikeys"));
    EXPECT_TRUE(api_menu_checked(checks, "use_Auth"));
    EXPECT_FALSE(api_menu_checked(checks, "logging_mnu"));

    api_menu_toggle(checks, "production_apikeys");
    EXPECT_FALSE(checks.production_apikeys);
    EXPECT_TRUE(checks.use_Auth);
    EXPECT_FALSE(checks.logging_mnu);
    api_menu_toggle(checks, "api_calls");  // no check mark: nothing changes
    api_menu_toggle(checks, "production_apikeys");
    EXPECT_TRUE(checks.production_apikeys);

    int shown = 0;
    for (const ApiMenuItem& item : api_menu_items())
        shown += item.shown ? 1 : 0;
    EXPECT_EQ(shown, 1) << "only \"Turn On Logging\" is visible";
}

}
