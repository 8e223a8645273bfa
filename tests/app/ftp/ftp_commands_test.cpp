/*
 * Builds the main window, the Setup page's account wiring and app::FtpCommands over a temporary
 * book, points the update settings at a local TLS FTP peer, and checks what the help menu's
 * Servername_mnu item does: it fetches incoming/server.ini, copies its lines into Setup boxes,
 * asks one question and, on Yes, opens the maker's page. The members are built in the order they
 * are declared, so the peer, page server and book exist before the window and FtpCommands that use
 * them.
 */
#include "app/ftp_commands.h"

#include "browser/browser_page.h"
#include "core/page_request_flags.h"
#include "lister/upload/upload_window.h"
#include "mainwindow/frmmainfrm.h"
#include "setup/accounts_wiring.h"
#include "browser/page_hosts.h"
#include "support/ftp_peer.h"
#include "support/page_server.h"
#include "support/temp_book.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

const QString user = QStringLiteral("updates@gavelry.test");

// The main window with the Setup page and the program's FTP wiring, as the
// program puts them together.
class FtpCommandsTest : public ::testing::Test {
protected:
    // The peer takes the user name as both login and password, which is why update_login and
    // update_password are the same. The CA file lets the TLS session be checked against the peer's
    // certificate. Form_Load runs last, after every setting is in the book.
    void SetUp() override
    {
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        // A launcher that ignores the program and arguments it is given, runs nothing and reports
        // success.
        window.set_launcher([](const QString&, const QStringList&) { return true; });
        book.settings.set(core::setting::update_url, peer.address());
        book.settings.set(core::setting::update_login, user);
        book.settings.set(core::setting::update_password, user);
        book.settings.set(core::setting::ftp_ca_file, peer.ca_file());
        book.settings.set(browser::setting::maker_site, maker_site.address(QString()));
        ASSERT_TRUE(window.Form_Load());
    }

    // Throws instead of using ASSERT, because gtest's fatal assertions compile only in functions
    // returning void; an uncaught exception still fails the test.
    QAction& menu_item()
    {
        auto* item = window.menu(QStringLiteral("help_menu"))->findChild<QAction*>(QStringLiteral("Servername_mnu"));
        if (!item)
            throw std::runtime_error("no Servername_mnu");
        return *item;
    }
    // Text of the Setup box named setup_txt_<n>; for example, box(26) reads setup_txt_26.
    QString box(int n) { return window.findChild<QLineEdit*>(QStringLiteral("setup_txt_%1").arg(n))->text(); }

    test::FtpPeer peer{test::FtpPeer::Security::Tls, user, user};
    test::PageServer maker_site;
    test::TempBook book;
    mainwindow::frmmainfrm window{book.context()};
    setup::AccountsWiring& accounts = setup::install_accounts(window);
    app::FtpCommands ftp{book.context(), window, accounts};
};

TEST_F(FtpCommandsTest, CheckForUpdatesFillsTheSetupPageAndOffersTheAnnouncements)
{
    // Only the file's second to eighth lines are expected in the boxes, in the order of `boxes`;
    // the first line and "reserved" are compared with no box.
    peer.put_file(QStringLiteral("incoming/server.ini"),
                  "5.6\r\napi.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                  "cgi.ebaymotors.com\r\nhttps://cgi3.ebay.com/aw-cgi/\r\nreserved\r\n");
    book.prompter.answers = {core::PromptAnswer::Yes};
    menu_item().trigger();
    ASSERT_EQ(book.prompter.shown.size(), 1u) << book.status_bar.status().toStdString();
    EXPECT_EQ(book.prompter.shown[0].title, QStringLiteral("Update Available"));
    const QStringList expected = {"api.ebay.com",   "api1.ebay.com",      "cgi.ebay.com",
                                  "mail.ebay.com",  "dutch.ebay.com",     "cgi.ebaymotors.com",
                                  "https://cgi3.ebay.com/aw-cgi/"};
    const int boxes[] = {6, 10, 11, 12, 13, 26, 14};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(box(boxes[i]), expected[i]) << boxes[i];
    // Yes opened the maker's announcements page in the browser.
    EXPECT_EQ(window.current_page(), 4);
    // Waits up to ten seconds for the page server to log a request, since the page loads
    // asynchronously.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !maker_site.requests().isEmpty(); }, 10000));
    // The check leaves no FTP connection open once it is done.
    EXPECT_FALSE(ftp.mFTP1().connected());
    // The check's events went to the upload window's trace, made hidden for them.
    ASSERT_NE(ftp.upload().window(), nullptr);
    EXPECT_FALSE(ftp.upload().window()->isVisible());
    EXPECT_GT(ftp.upload().window()->listTrace().count(), 0);
}

}
