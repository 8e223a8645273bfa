/*
 * Tests ApiKeysEditor's save, load and refusal rules on a temporary book. save puts each cert ID
 * in the context's secret store and everything else in the settings. select_api_keys then reads
 * the chosen key set back, preferring the store's cert ID over one left in the settings, and load
 * shows what save wrote. settings_file and book_file read the raw bytes on disk so the tests can
 * check that no cert ID reaches either file. A table runs refusal over one change at a time, and a
 * last test covers keys_missing_box.
 */
#include "ebayapi/api_keys_editor.h"

#include "ebayapi/api_keys.h"
#include "platform/secrets/file_secret_store.h"
#include "support/temp_book.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::ebayapi;

namespace {

class ApiKeysEditorTest : public ::testing::Test {
protected:
    core::AppContext& ctx() { return book.context(); }
    // Syncs first so that values set in memory are on disk before the file is read.
    QByteArray settings_file()
    {
        book.settings.sync();
        QFile f(book.settings.file_name());
        // A file that cannot be opened reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray book_file()
    {
        QFile f(book.path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The production endpoint uses plain http to a loopback address, which refusal accepts. The
    // sandbox DevID is empty, and production_sdk picks the production set.
    static ApiKeysEntry entry()
    {
        ApiKeysEntry e;
        e.production = {"dev14", "ProdApp-1", "Prod-Cert-77aa", "http://127.0.0.1:8099/ws/api.dll"};
        e.sandbox = {"", "SandApp-2", "Sand-Cert-88bb", "https://api.sandbox.ebay.com/ws/api.dll"};
        e.return_page_host = "secure.maker.example.org";
        e.production_sdk = true;
        return e;
    }

    test::TempBook book;
    ApiKeysEditor editor{book.context()};
};

TEST_F(ApiKeysEditorTest, CertIdsGoToTheSecretStoreAndTheCallsFindThem)
{
    // A cert ID left in the settings from before must be gone from the file after save, as checked
    // below.
    book.settings.set(setting::production_cert_id, QStringLiteral("old-cert-in-settings"));
    editor.save(entry());

    EXPECT_EQ(ctx().secret_store->read(cert_id_secret(true)), QString("Prod-Cert-77aa"));
    EXPECT_EQ(ctx().secret_store->read(cert_id_secret(false)), QString("Sand-Cert-88bb"));
    const QByteArray ini = settings_file();
    EXPECT_FALSE(ini.contains("Prod-Cert-77aa"));
    EXPECT_FALSE(ini.contains("Sand-Cert-88bb"));
    EXPECT_FALSE(ini.contains("old-cert-in-settings"));
    EXPECT_FALSE(book_file().contains("Prod-Cert-77aa"));
    EXPECT_TRUE(ini.contains("ProdApp-1"));

    const ApiKeys keys = select_api_keys(ctx());
    // The key triple joins DevID, AppID and CertID with semicolons.
    EXPECT_EQ(keys.key_triple, "dev14;ProdApp-1;Prod-Cert-77aa");
    EXPECT_EQ(keys.server_url, "http://127.0.0.1:8099/ws/api.dll");
    // Switching off production keys selects the sandbox set, whose empty DevID leaves the first
    // part empty.
    ctx().api_menu.production_apikeys = false;
    EXPECT_EQ(select_api_keys(ctx()).key_triple, "dev14;SandApp-2;Sand-Cert-88bb");
}

TEST_F(ApiKeysEditorTest, ASetUpFromBeforeKeepsItsCertIdFromTheSettings)
{
    // Settings with no store entry: both select_api_keys and load fall back to the cert ID in the
    // settings.
    book.settings.set(setting::production_dev_id, QStringLiteral("dev"));
    book.settings.set(setting::production_app_id, QStringLiteral("app"));
    book.settings.set(setting::production_cert_id, QStringLiteral("cert-from-settings"));
    EXPECT_EQ(select_api_keys(ctx()).cert_id, "cert-from-settings");
    EXPECT_EQ(editor.load().production.cert_id, "cert-from-settings");

    // The store's value wins once there is one.
    ctx().secret_store->write(cert_id_secret(true), QStringLiteral("cert-from-store"));
    EXPECT_EQ(select_api_keys(ctx()).cert_id, "cert-from-store");
}

TEST_F(ApiKeysEditorTest, LoadShowsWhatWasSavedAndTheProductionChoice)
{
    ApiKeysEntry saved = entry();
    saved.production_sdk = false;
    editor.save(saved);
    // save writes the production choice straight into api_menu.production_apikeys.
    EXPECT_FALSE(ctx().api_menu.production_apikeys);

    const ApiKeysEntry loaded = editor.load();
    EXPECT_EQ(loaded.production.dev_id, "dev14");
    EXPECT_EQ(loaded.production.app_id, "ProdApp-1");
    EXPECT_EQ(loaded.production.cert_id, "Prod-Cert-77aa");
    EXPECT_EQ(loaded.production.endpoint, "http://127.0.0.1:8099/ws/api.dll");
    EXPECT_EQ(loaded.sandbox.app_id, "SandApp-2");
    EXPECT_EQ(loaded.return_page_host, "secure.maker.example.org");
    EXPECT_FALSE(loaded.production_sdk);
    EXPECT_EQ(accept_page_url(book.settings), "https://secure.maker.example.org/~gavelry/ebay/accept.htm");
}

TEST_F(ApiKeysEditorTest, AnEmptiedReturnPageHostIsRemovedFromTheSettings)
{
    editor.save(entry());
    ApiKeysEntry e = entry();
    // A host of blanks only is trimmed to nothing, so the key is removed rather than stored empty.
    e.return_page_host = " ";
    editor.save(e);
    EXPECT_FALSE(book.settings.contains(setting::return_page_host));
    EXPECT_EQ(editor.load().return_page_host, "");
}

TEST_F(ApiKeysEditorTest, AnEmptiedEndpointGoesBackToEbays)
{
    ApiKeysEntry e = entry();
    // A blank endpoint loads back as the default production endpoint.
    e.production.endpoint = "  ";
    editor.save(e);
    EXPECT_EQ(editor.load().production.endpoint, "https://api.ebay.com/ws/api.dll");
}

TEST_F(ApiKeysEditorTest, ClearedCertIdLeavesTheStore)
{
    editor.save(entry());
    ApiKeysEntry e = entry();
    // Clearing a cert ID deletes its store entry instead of storing an empty value.
    e.sandbox.cert_id.clear();
    editor.save(e);
    EXPECT_FALSE(ctx().secret_store->read(cert_id_secret(false)).has_value());
}

TEST_F(ApiKeysEditorTest, WithoutASecretStoreNothingIsSaved)
{
    ctx().secret_store.reset();
    // Without a store, save throws, and none of the entry reaches the settings.
    EXPECT_THROW(editor.save(entry()), secrets::SecretStoreError);
    EXPECT_FALSE(book.settings.contains(setting::production_app_id));
}

TEST_F(ApiKeysEditorTest, RefusesWhatCannotGoIntoARequest)
{
    struct Case {
        const char* name;
        std::function<void(ApiKeysEntry&)> change;
        const char* refusal;  // nullptr: accepted
    };
    // The rules shown: IDs must be plain ASCII with no blanks or line breaks, though blanks around
    // them are trimmed. Endpoints must be https, or http only to this computer. The return page
    // host must be a bare name or an https address without a path. Empty values are accepted, and
    // a refusal names the field and the key set.
    const std::vector<Case> cases = {
        {"as_entered", [](ApiKeysEntry&) {}, nullptr},
        {"all_empty", [](ApiKeysEntry& e) { e = ApiKeysEntry{}; }, nullptr},
        {"blanks_around_are_trimmed", [](ApiKeysEntry& e) { e.production.app_id = "  ProdApp-1 "; }, nullptr},
        {"blank_inside", [](ApiKeysEntry& e) { e.production.app_id = "Prod App"; },
         "The AppID of the production key set may hold no blanks and only plain letters, digits and signs."},
        {"line_break", [](ApiKeysEntry& e) { e.sandbox.cert_id = "abc\r\nX-Injected: 1"; },
         "The CertID of the sandbox key set may hold no blanks and only plain letters, digits and signs."},
        {"not_ascii", [](ApiKeysEntry& e) { e.production.dev_id = QString::fromUtf8("d\u00e9v"); },
         "The DevID of the production key set may hold no blanks and only plain letters, digits and signs."},
        {"plain_http_elsewhere", [](ApiKeysEntry& e) { e.production.endpoint = "http://api.ebay.com/ws/api.dll"; },
         "The endpoint of the production key set must be an https address (plain http only to this computer)."},
        {"not_an_address", [](ApiKeysEntry& e) { e.sandbox.endpoint = "api.sandbox.ebay.com"; },
         "The endpoint of the sandbox key set must be an https address (plain http only to this computer)."},
        {"localhost_http", [](ApiKeysEntry& e) { e.sandbox.endpoint = "http://localhost:9000/ws/api.dll"; }, nullptr},
        {"return_host_https", [](ApiKeysEntry& e) { e.return_page_host = "https://secure.maker.example.org"; }, nullptr},
        {"return_host_loopback_http", [](ApiKeysEntry& e) { e.return_page_host = "http://127.0.0.1:8088"; }, nullptr},
        {"return_host_empty", [](ApiKeysEntry& e) { e.return_page_host.clear(); }, nullptr},
        {"return_host_plain_http_elsewhere", [](ApiKeysEntry& e) { e.return_page_host = "http://secure.maker.example.org"; },
         "The return page host must be a host name or an https address without a path (plain http only to this computer)."},
        {"return_host_with_path", [](ApiKeysEntry& e) { e.return_page_host = "secure.maker.example.org/pages"; },
         "The return page host must be a host name or an https address without a path (plain http only to this computer)."},
        {"return_host_blank_inside", [](ApiKeysEntry& e) { e.return_page_host = "secure maker.org"; },
         "The return page host must be a host name or an https address without a path (plain http only to this computer)."},
    };
    // Each case starts from a fresh entry, so changes do not add up.
    for (const Case& c : cases) {
        ApiKeysEntry e = entry();
        c.change(e);
        const auto refusal = editor.refusal(e);
        if (c.refusal)
            EXPECT_EQ(refusal, QString::fromUtf8(c.refusal)) << c.name;
        else
            EXPECT_FALSE(refusal.has_value()) << c.name << ": " << refusal.value_or(QString()).toStdString();
    }
}

// The "eBay Settings Missing" box offers the dialog when the window can show it.
TEST_F(ApiKeysEditorTest, TheMissingKeysBoxOffersTheDialog)
{
    int opened = 0;
    // The box calls edit_api_keys to open the dialog; the counter records each call.
    ctx().edit_api_keys = [&] { ++opened; };
    // Lists the missing setting names together with the settings file the text refers to.
    const ApiKeysMissing missing({QStringLiteral("ProductionCertID")}, book.settings.file_name());

    // Two answers for two boxes: No leaves the dialog closed, and Yes opens it once.
    book.prompter.answers = {core::PromptAnswer::No, core::PromptAnswer::Yes};
    keys_missing_box(ctx(), missing);
    EXPECT_EQ(opened, 0);
    keys_missing_box(ctx(), missing);
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(book.prompter.shown.size(), 2u);
    EXPECT_EQ(book.prompter.shown[0].title, "eBay Settings Missing");
    EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNo);
    EXPECT_EQ(book.prompter.shown[0].text,
              "The eBay settings are not complete.\nFill in ProductionCertID in \"eBay API Keys\" (Setup page, General "
              "Properties).\n\nEnter the eBay API keys now?");

    // The return page host is the dialog's too.
    book.prompter.answers = {core::PromptAnswer::Yes};
    keys_missing_box(ctx(), ApiKeysMissing({QStringLiteral("ReturnPageHost")}, book.settings.file_name()));
    EXPECT_EQ(opened, 2);

    // A setting the dialog does not hold gets the plain box.
    keys_missing_box(ctx(), ApiKeysMissing({QStringLiteral("maker_site")}, book.settings.file_name()));
    // The plain box has only an Ok button and calls edit_api_keys no more.
    ASSERT_EQ(book.prompter.shown.size(), 4u);
    EXPECT_EQ(book.prompter.shown[3].buttons, core::PromptButtons::Ok);
    EXPECT_EQ(opened, 2);
}

}
