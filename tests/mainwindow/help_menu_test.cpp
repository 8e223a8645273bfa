/*
 * Drives the composed main window's Help menu against a loopback eBay fake and an FTP-over-TLS
 * update peer, checking what each item shows, sends and stores. The HelpMenu fixture fills the
 * book, points the production keys at the fake server and stores the account's token before the
 * window opens. CheckForUpdates builds on it with update settings and the peer, and runs once per
 * AfterCheck row, so the same check ends in Save or in Cancel on the Setup page. Results are read
 * back from the fake's request log, files in the book folder, the Misc table, the status bar and
 * the prompter.
 */
#include "composed_window.h"

#include "core/account_secrets.h"
#include "core/settings_store.h"
#include "core/update_check.h"
#include "ebayapi/api_keys.h"
#include "mainwindow/pages.h"
#include "support/fake_ebay/fake_ebay_server.h"
#include "support/fake_ebay_keys.h"
#include "support/ftp_peer.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace gavelry;

namespace {

const QString account = QStringLiteral("harbourfinds");
// The token holds '<', '>' and '&', which are special in XML, so comparing it with the
// RequestToken value of a sent body checks that it arrives unchanged.
const std::string token = "AgAAAA**harbour<finds>&token==";

// The Help menu of the window as main composes it, with eBay on loopback.
class HelpMenu : public ::testing::Test {
protected:
    HelpMenu()
    {
        // The locale is set before its strings are read, since read_locale_strings takes it as
        // input; the captions compared below are the English United States ones.
        ctx().locale = QLocale(QLocale::English, QLocale::UnitedStates);
        ctx().locale_strings = core::read_locale_strings(ctx().locale);
        // The account goes into the setup row, and rs_setup is requeried so the context's
        // recordset sees the new Userid before the window opens.
        book.db().execute(QStringLiteral("UPDATE setup SET Userid = ?, countrylocation = 3"), {account});
        ctx().rs_setup.requery();
        // The same token is accepted by the fake and saved as the account's eBay secret, so calls
        // made from the menu carry a token the server knows.
        test::point_production_keys_at(book.settings, ebay);
        ebay.add_token(token);
        core::write_account_secret(ctx(), account, core::AccountSecret::ebay_token, QString::fromStdString(token));
        // Opening comes after every setting above is in place, then the account is picked in the
        // window.
        composed.open();
        test::pick_account(composed.window, account);
    }

    core::AppContext& ctx() { return book.context(); }
    QAction& item(const char* name) { return composed.w<QAction>(QLatin1String(name)); }
    bool has_file(const char* name) const { return QFile::exists(book.folder() + QLatin1Char('/') + QLatin1String(name)); }

    test::TempBook book;
    fake_ebay::FakeEbayServer ebay;
    // Members are built in declaration order, so book already exists when ctx() is passed here.
    test::ComposedWindow composed{ctx()};
};

TEST_F(HelpMenu, SecureLoginIsOfferedAndOpensTheBrowserPageForTheSignIn)
{
    QMenu* help = composed.window.menu(QStringLiteral("help_menu"));
    ASSERT_NE(help, nullptr);
    QAction& secure = item("secure_login_mnu");
    // The action must sit directly in the Help menu, not merely exist somewhere in the window.
    EXPECT_TRUE(help->actions().contains(&secure));
    EXPECT_EQ(secure.text(), QStringLiteral("Secure Login"));
    EXPECT_TRUE(secure.isVisible());
    EXPECT_TRUE(secure.isEnabled());

    // Checked false first so that the true after trigger can only come from this item.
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
    // Each row names the hidden item, the call it must send, and the file its reply must be kept
    // in under the book folder.
    const Case cases[] = {
        {"api_calls", "GetAPIAccessRules", "access_rules.xml"},
        {"getreturnURL", "GetReturnURL", "GetReturnURL.xml"},
        {"setreturnURL", "SetReturnURL", "SetReturnURL.xml"},
    };
    for (const Case& c : cases) {
        QAction& hidden = item(c.item);
        EXPECT_FALSE(hidden.isVisible()) << c.item;
        // Zero before the trigger makes the single request afterwards belong to this item alone.
        ASSERT_EQ(ebay.requests_for(c.call).size(), 0u) << c.item;
        hidden.trigger();
        const auto sent = ebay.requests_for(c.call);
        ASSERT_EQ(sent.size(), 1u) << c.item;
        EXPECT_EQ(sent[0].body_value("//RequestToken"), token) << c.item;
        EXPECT_TRUE(has_file(c.reply_file)) << c.item;
    }
    // The streamed message is evaluated only when the check fails, so front() is reached only when
    // at least one prompt was shown.
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().title.toStdString();
}

// What the Setup page's button does with the names the check brought.
struct AfterCheck {
    const char* name;
    const char* button;
    bool stored;
};

// gtest prints the parameter by its name in failure output.
std::ostream& operator<<(std::ostream& out, const AfterCheck& c)
{
    return out << c.name;
}

// "Check for Updates" against the update server on loopback (FTP over TLS),
// then Setup (F11) as the user opens it.
class CheckForUpdates : public HelpMenu, public ::testing::WithParamInterface<AfterCheck> {
protected:
    // peer is a member of this class, so it is built after the HelpMenu base and before this body
    // reads its address and CA file.
    CheckForUpdates()
    {
        const QString login = QStringLiteral("updates@gavelry.test");
        book.settings.set(core::setting::update_url, peer.address());
        book.settings.set(core::setting::update_login, login);
        // One string serves as login and password, matching the credentials the peer is built with
        // below.
        book.settings.set(core::setting::update_password, login);
        book.settings.set(core::setting::ftp_ca_file, peer.ca_file());
        book.db().execute(QStringLiteral("UPDATE setup SET name = 'Harbour Finds Ltd', UserEmail = 'sales@harbourfinds.co.uk'"));
        // The window is shown and made active so the F11 key click in shown_in_setup reaches it.
        composed.window.show();
        QApplication::setActiveWindow(&composed.window);
    }

    std::string misc_names()
    {
        // Reads the seven server-name columns of the first Misc row and joins them with ", ";
        // at(0) needs that row to exist.
        const auto rows = book.db().rows(QStringLiteral("SELECT servername_import, servername_import1, servername_desc, servername_email, "
                                                        "servername_dutch, servername_ebaymotors, servername_fees FROM Misc"));
        QStringList names;
        for (int i = 0; i < 7; ++i)
            names << rows.at(0).value_at(i).toString();
        return names.join(QStringLiteral(", ")).toStdString();
    }
    // F11, then the General Properties tab clicked: the seven server-name boxes.
    std::string shown_in_setup()
    {
        QTest::keyClick(&composed.window, Qt::Key_F11);
        EXPECT_EQ(composed.window.current_page(), mainwindow::setup_page);
        auto& tabs = composed.w<QTabWidget>(QStringLiteral("SSTab4"));
        // Clicks the fourth tab, and the next line checks by caption that it is General
        // Properties.
        QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(3).center());
        EXPECT_EQ(tabs.tabText(tabs.currentIndex()), QStringLiteral("General Properties"));
        QStringList names;
        // Boxes are read in update_name_boxes order, and the result is compared with misc_names
        // and the brought list, so that order has to follow the Misc columns.
        for (int box : core::update_name_boxes)
            names << composed.w<QLineEdit>(QStringLiteral("setup_txt_%1").arg(box)).text();
        return names.join(QStringLiteral(", ")).toStdString();
    }

    test::FtpPeer peer{test::FtpPeer::Security::Tls, QStringLiteral("updates@gavelry.test"), QStringLiteral("updates@gavelry.test")};
};

TEST_P(CheckForUpdates, TheServerNamesItBringsWaitInSetupUntilSaveOrCancel)
{
    ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
    const std::string before = misc_names();
    const QStringList names = {"api.ebay.de", "api1.ebay.de", "cgi.ebay.de", "mail.ebay.de", "dutch.ebay.de", "cgi.ebaymotors.com",
                               "https://cgi3.ebay.de/aw-cgi/"};
    const std::string brought = names.join(QStringLiteral(", ")).toStdString();
    // The brought names must differ from the stored ones, otherwise Save and Cancel would leave
    // the same Misc values and the two rows could not be told apart.
    ASSERT_NE(before, brought);
    // The first line is the version the status text reports below, then the seven names in Misc
    // column order, then one further line.
    peer.put_file(QStringLiteral("incoming/server.ini"), "5.5\r\n" + names.join(QStringLiteral("\r\n")).toUtf8() + "\r\nreserved\r\n");

    item("Servername_mnu").trigger();
    ASSERT_EQ(book.status_bar.status(),
              QStringLiteral("Checking for Updates ..... Completed. Your version is up to date. Current version is 5.5."));
    // The check itself leaves Misc untouched; the names only wait in Setup.
    EXPECT_EQ(misc_names(), before);

    EXPECT_EQ(shown_in_setup(), brought);
    QTest::mouseClick(&composed.w<QPushButton>(QLatin1String(GetParam().button)), Qt::LeftButton);
    // The button must leave the Setup page; the status bar text is printed on failure.
    ASSERT_NE(composed.window.current_page(), mainwindow::setup_page) << book.status_bar.status().toStdString();
    // Save keeps the brought names, Cancel the ones from before.
    const std::string kept = GetParam().stored ? brought : before;
    EXPECT_EQ(misc_names(), kept);
    // Setup opened again shows the book's names, and nothing is pending.
    EXPECT_EQ(shown_in_setup(), kept);
    // Closing with setup_btn_2, the Cancel row's button, must leave Misc as it is, which shows no
    // brought names were still pending.
    QTest::mouseClick(&composed.w<QPushButton>(QStringLiteral("setup_btn_2")), Qt::LeftButton);
    EXPECT_EQ(misc_names(), kept);
    EXPECT_TRUE(book.prompter.shown.empty()) << book.prompter.shown.front().title.toStdString();
}

// Two runs, suffixed Save and Cancel by the name generator from each row's name.
INSTANTIATE_TEST_SUITE_P(Table, CheckForUpdates,
                         ::testing::Values(AfterCheck{"Save", "setup_btn_0", true}, AfterCheck{"Cancel", "setup_btn_2", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}
