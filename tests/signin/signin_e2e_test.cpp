/*
 * Runs a first sign-in against a local fake eBay server, with the real main window and its web
 * view. The fixture seeds the server with a user, password, token and two items, gives alice the
 * book's row, points the sign-in and return hosts at the server, and saves production keys through
 * ApiKeysEditor. It then loads, shows and activates the window. A timer fails the test on any
 * modal dialog, and the tests follow import and Secure Logon through the prompter, the server's
 * recorded requests and the secret store.
 */
#include "app/seller_imports.h"
#include "core/account_secrets.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/api_keys_editor.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/list_bar.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_wiring.h"
#include "setup/accounts_wiring.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/temp_book.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// This is the index of the browser page in SSTab1.
constexpr int browser_page = 4;
// A token with the characters an address must escape.
const std::string alice_token = "AgAAAA+tok/en==";

// A new user's first sign-in as docs/fake-ebay.md tells it: the fake eBay serves the
// API and the sign-in pages, the keys are entered through the keys dialog's
// rules, and the program runs with its real window and web view.
class SignInEndToEnd : public ::testing::Test {
protected:
    SignInEndToEnd()
    {
        // The server's state is set before the window exists, so the first request already finds
        // alice's password and token.
        server.edit([](fake_ebay::State& s) {
            s.passwords["alice"] = "alice-pw";
            s.signin_tokens["alice"] = alice_token;
            s.tokens.insert(alice_token);
            s.official_time = "2026-12-12T11:00:00.000Z";
        });
        server.add_items({{.item_id = "110000000001", .title = "Brass lamp", .current_price = "12.50"},
                          {.item_id = "110000000002", .title = "Copper kettle", .current_price = "30.00"}});

        book.db().execute("UPDATE setup SET Userid = 'alice', name = 'Alice A'");
        book.db().execute("UPDATE seller SET username = 'alice'");
        ctx().rs_setup.requery();
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);

        const QString web = QString::fromStdString(server.web_host());
        book.settings.set("Browser", "signin_host", web);
        book.settings.set("Browser", "sandbox_signin_host", web);
        book.settings.set(ebayapi::setting::return_page_host, web);
        ebayapi::ApiKeysEditor keys(ctx());
        ebayapi::ApiKeysEntry entry = keys.load();
        // The production keys point at the fake server's endpoint, with a CertID that the tests
        // later search for in the book and settings files.
        entry.production = {"dev", "app", "cert-secret-9", QString::fromStdString(server.endpoint())};
        keys.save(entry);

        // No dialog may wait for a person here.
        QObject::connect(&no_dialogs, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a dialog opened: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        // A check runs every 200 ms. A stuck dialog is closed, so the test fails instead of
        // hanging.
        no_dialogs.start(200);
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        EXPECT_TRUE(window.Form_Load());
        window.resize(1200, 800);
        window.show();
        window.Form_Activate();
    }

    core::AppContext& ctx() { return book.context(); }
    // Item 2 of list bar group 1 starts the Import Wizard.
    void import_wizard() { window.navigation().listbar().ctListBar1_ItemClick(1, 2); }
    std::optional<QString> stored_token() { return core::read_account_secret(ctx(), "alice", core::AccountSecret::ebay_token); }

    // Filters the server's recorded requests by exact path. The query is not part of the path, so
    // sign-in requests with any parameters match.
    std::vector<fake_ebay::RecordedRequest> page_requests(const std::string& path)
    {
        std::vector<fake_ebay::RecordedRequest> found;
        for (const auto& r : server.requests())
            if (r.path == path)
                found.push_back(r);
        return found;
    }

    QWebEnginePage* web_page()
    {
        auto* view = window.findChild<QWebEngineView*>(QStringLiteral("web_view"));
        return view ? view->page() : nullptr;
    }

    // The served sign-in form, filled and posted as a person would.
    void sign_in(const QString& user, const QString& password)
    {
        // The browser page may build its view when it is first shown.
        ASSERT_TRUE(QTest::qWaitFor([&] { return web_page() != nullptr; }, 10000));
        QWebEnginePage* page = web_page();
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->title() == "Sign in"; }, 30000)) << page->title().toStdString();
        // The form fields are filled by id and the sign-in button is clicked. The values are
        // placed inside single quotes as they are, so they must not contain a quote themselves.
        page->runJavaScript(QStringLiteral("document.getElementById('userid').value = '%1';"
                                           "document.getElementById('pass').value = '%2';"
                                           "document.getElementById('sgnBt').click();")
                                .arg(user, password));
    }

    QByteArray file(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The server is declared first, so its hosts exist when the constructor reads them. The book,
    // the window over its context, the accounts wiring and the imports are then built in that
    // order.
    fake_ebay::FakeEbayServer server;
    QTimer no_dialogs;
    test::TempBook book;
    mainwindow::frmmainfrm window{ctx()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    app::SellerImports imports{ctx(), window, window.navigation().listbar().commands()};
};

// eBay refuses the stale token during an import: one box, and the browser
// page asks the served sign-in page for the program's RuName.
TEST_F(SignInEndToEnd, AnInvalidTokenDuringAnImportOpensTheSignInPage)
{
    // A stale token makes the import fail with one Error 931 box before any GetSellerList call,
    // and switches to the browser page.
    core::store_ebay_token(ctx(), "alice", "stale-token");
    import_wizard();

    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].title, "Error 931");
    EXPECT_EQ(server.requests_for("GetSellerList").size(), 0u);
    EXPECT_EQ(window.SSTab1().currentIndex(), browser_page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page_requests("/ws/eBayISAPI.dll").empty(); }, 30000));
    const auto asked = page_requests("/ws/eBayISAPI.dll")[0];
    EXPECT_EQ(asked.method, "GET");
    // The raw request line must carry the program's RuName and an ruparams parameter.
    EXPECT_NE(asked.raw_head.find("GET /ws/eBayISAPI.dll?SignIn&runame=Tesselon-app-gavelry&ruparams="), std::string::npos)
        << asked.raw_head;
}

// Secure Logon pressed while the browser page is shown, from the list bar
// and from the Help menu: each press asks for the sign-in page at once.
TEST_F(SignInEndToEnd, SecureLogonOnTheBrowserPageOpensTheSignInPageAtOnce)
{
    QApplication::setActiveWindow(&window);
    // F6 opens the browser page. No sign-in page has been asked for yet, so any later request
    // comes from a press.
    QTest::keyClick(&window, Qt::Key_F6);
    ASSERT_EQ(window.SSTab1().currentIndex(), browser_page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return web_page() != nullptr; }, 10000));
    ASSERT_TRUE(page_requests("/ws/eBayISAPI.dll").empty());

    const std::pair<const char*, std::function<void()>> roads[] = {
        {"list bar",
         [&] {
             navigation::ListBar& bar = window.ctListBar1();
             bar.open(1);
             QTest::mouseClick(bar.item_list(1)->viewport(), Qt::LeftButton, {}, bar.item_rect(1, 9).center());
         }},
        {"Help menu", [&] { window.findChild<QAction*>(QStringLiteral("secure_login_mnu"))->trigger(); }},
    };
    // The asked counter keeps the request count after each press, so each road must add at least
    // one request of its own.
    size_t asked = 0;
    for (const auto& [road, press] : roads) {
        press();
        EXPECT_EQ(window.SSTab1().currentIndex(), browser_page) << road;
        EXPECT_TRUE(QTest::qWaitFor([&] { return page_requests("/ws/eBayISAPI.dll").size() > asked; }, 30000))
            << road << ": the sign-in page was not asked for";
        asked = page_requests("/ws/eBayISAPI.dll").size();
    }
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
}

// Secure Logon, sign in on the served page: the token lands in the secret
// store only, and the Import Wizard then fills the grid.
TEST_F(SignInEndToEnd, SignInStoresTheTokenAndTheImportFillsTheGrid)
{
    // Item 9 of list bar group 1 is Secure Logon.
    window.navigation().listbar().ctListBar1_ItemClick(1, 9);
    EXPECT_EQ(window.SSTab1().currentIndex(), browser_page);
    sign_in("alice", "alice-pw");

    ASSERT_TRUE(QTest::qWaitFor([&] { return stored_token().has_value(); }, 30000)) << "no token stored";
    EXPECT_EQ(stored_token(), QString::fromStdString(alice_token));
    // The token's expiry is written to the setup row, while the token column stays null.
    EXPECT_EQ(book.db().scalar("SELECT tknexp FROM setup WHERE Userid = 'alice'").toString(), "2027-06-10");
    EXPECT_TRUE(book.db().scalar("SELECT ebaytkn FROM setup WHERE Userid = 'alice'").isNull());
    book.settings.sync();
    // Neither the book file nor the settings file may hold any part of the token or the CertID.
    for (const QString& path : {book.path(), book.settings.file_name()}) {
        const QByteArray bytes = file(path);
        EXPECT_FALSE(bytes.isEmpty()) << path.toStdString();
        EXPECT_FALSE(bytes.contains("tok/en")) << path.toStdString();
        EXPECT_FALSE(bytes.contains("cert-secret-9")) << path.toStdString();
    }
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();

    import_wizard();
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown[0].text.toStdString();
    EXPECT_EQ(window.SSTab1().currentIndex(), 0);
    auto* grid = window.findChild<QTableView*>(QStringLiteral("seller_grid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(book.db().scalar("SELECT COUNT(*) FROM seller WHERE username = 'alice' AND item IN ('110000000001', '110000000002')").toInt(), 2);
    EXPECT_GE(grid->model()->rowCount(), 2);
    // The import's API calls carry the CertID from the secret store in their header.
    const auto calls = server.requests_for("GetSellerList");
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].header("X-EBAY-API-CERT-NAME"), "cert-secret-9");
}

}
