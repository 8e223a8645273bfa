#include "composed_window.h"

#include "core/account_secrets.h"
#include "ebayapi/api_keys.h"
#include "mainwindow/pages.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"

#include <QAction>
#include <QFile>
#include <QMenu>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
const std::string token = "AgAAAA**harbour<finds>&token==";

// The Help menu of the window as main composes it, with eBay on loopback.
class HelpMenu : public ::testing::Test {
protected:
    HelpMenu()
    {
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, countrylocation = 3"), {account});
        ctx().rs_setup.requery();
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(token));
        composed.open();
        test::pick_account(composed.window, account);
    }

    core::AppContext& ctx() { return book.context(); }
    QAction& item(const char* name) { return composed.w<QAction>(QLatin1String(name)); }
    bool has_file(const char* name) const { return QFile::exists(book.folder() + QLatin1Char('/') + QLatin1String(name)); }

    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    test::ComposedWindow composed{ctx()};
};

TEST_F(HelpMenu, SecureLoginIsOfferedAndOpensTheBrowserPageForTheSignIn)
{
    QMenu* help = composed.window.menu(QStringLiteral("help_menu"));
    ASSERT_NE(help, nullptr);
    QAction& secure = item("secure_login_mnu");
    EXPECT_TRUE(help->actions().contains(&secure));
    EXPECT_EQ(secure.text(), QStringLiteral("Secure Login"));
    EXPECT_TRUE(secure.isVisible());
    EXPECT_TRUE(secure.isEnabled());

    ASSERT_FALSE(ctx().signin_page_request);
    secure.trigger();
    EXPECT_TRUE(ctx().signin_page_request);
    EXPECT_EQ(composed.window.current_page(), mainwindow::browser_page);
}

TEST_F(HelpMenu, TheHiddenCallItemsRunTheirCallsAndKeepTheReplies)
{
    struct Case {
        const char* item;
        const char* call;
        const char* reply_file;
    };
    const Case cases[] = {
        {"api_calls", "GetAPIAccessRules", "access_rules.xml"},
        {"getreturnURL", "GetReturnURL", "GetReturnURL.xml"},
        {"setreturnURL", "SetReturnURL", "SetReturnURL.xml"},
    };
    for (const Case& c : cases) {
        QAction& hidden = item(c.item);
        EXPECT_FALSE(hidden.isVisible()) << c.item;
        ASSERT_EQ(ebay.requests_for(c.call).size(), 0u) << c.item;
        hidden.trigger();
        const auto sent = ebay.requests_for(c.call);
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].body_value("//RequestToken"), token) << c.item;
        EXPECT_TRUE(has_file(c.reply_file)) << c.item;
    }
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().title.toStdString();
}

}
