/*
 * Tests the update check end to end against an FTP peer that speaks TLS. Each test serves a
 * server.ini under incoming/, runs check_for_update, and then reads four things: the status bar,
 * the prompter's recorded boxes, the Setup page boxes and the lastupdatecheck setting. The fixture
 * points the update settings at the peer and redirects TMPDIR to a private folder so that any
 * temporary copy can be seen. It also marks every server-name box "before", so a refused file can
 * be told apart from one that filled the boxes. Separate tests cover the path where the file is
 * never read: wrong login, missing file, refused certificate or TLS, too large a file, a
 * connection already held, and no server set.
 */
#include "core/update_check.h"

#include "core/accounts.h"
#include "core/setup_form.h"
#include "platform/net/ftp_client.h"
#include "support/ftp_peer.h"
#include "support/temp_book.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>

using namespace gavelry;
using core::PromptAnswer;
using test::FtpPeer;

namespace {

// The login and password the peer accepts; SetUp stores both in the update settings, and the
// plain-FTP test passes them itself.
const QString user = QStringLiteral("updates@gavelry.test");
const QString password = QStringLiteral("updates@gavelry.test");
// The body after the version line: seven server names and a closing "reserved" line, each ending
// in CRLF. The eight_lines case below shows that a file ending after the seventh name, eight lines
// in all, is refused, so the closing line is required.
const QByteArray valid_names = "api.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                               "cgi.ebaymotors.com\r\nhttps://cgi3.ebay.com/aw-cgi/\r\nreserved\r\n";
// What the name boxes should hold after a good file, in update_name_boxes order; the first test
// compares the first seven boxes with these.
const QStringList names = {"api.ebay.com", "api1.ebay.com", "cgi.ebay.com", "mail.ebay.com", "dutch.ebay.com", "cgi.ebaymotors.com",
                           "https://cgi3.ebay.com/aw-cgi/"};

// The Setup page's boxes the check writes to.
class Boxes final : public core::SetupForm {
public:
    // A box never written reads as an empty string; count() is used so that reading never inserts
    // a key and text() can stay const.
    QString text(int box) const override { return texts.count(box) ? texts.at(box) : QString(); }
    void set_text(int box, const QString& t) override { texts[box] = t; }
    bool checked(int) const override { return false; }
    void set_checked(int, bool) override {}
    void set_box_enabled(int, bool) override {}
    bool box_enabled(int) const override { return true; }
    void focus_box(int) override {}
    QColor colour(int) const override { return {}; }
    void set_colour(int, const QColor&) override {}
    std::optional<QColor> choose_colour(const QColor&) override { return std::nullopt; }
    int backup_interval() const override { return 0; }
    void set_backup_interval(int) override {}
    // Box number to text, written by the check and preset by SetUp.
    std::map<int, QString> texts;
};

// Builds one peer, book, connection, form and UpdateCheck per test. Members are constructed in
// declaration order, which puts form before accounts and ftp and accounts before check.
class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The peer reports its own start-up trouble through failure(); stopping here keeps a
        // broken peer from being read as an update-check failure.
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        ASSERT_TRUE(tmp.isValid());
        // TMPDIR is saved and then pointed at tmp, so run() can see any temporary copy the
        // download leaves; TearDown restores the saved value.
        old_tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", tmp.path().toUtf8());
        auto& s = book.settings;
        s.set(core::setting::update_url, peer.address());
        s.set(core::setting::update_login, user);
        s.set(core::setting::update_password, password);
        // The peer's own CA file, so its certificate is accepted; the untrusted-certificate test
        // swaps in another one.
        s.set(core::setting::ftp_ca_file, peer.ca_file());
        // Every name box starts as "before" so that boxes_unchanged can tell a refused file from
        // one that wrote the boxes.
        for (int box : core::update_name_boxes)
            form.texts[box] = QStringLiteral("before");
    }
    void TearDown() override { qputenv("TMPDIR", old_tmpdir); }

    // incoming/server.ini is the path the check downloads; serving again replaces the file for the
    // next pass of a loop.
    void serve(const QByteArray& content) { peer.put_file(QStringLiteral("incoming/server.ini"), content); }

    void run()
    {
        check.check_for_update();
        // The check opens and closes its own connection; compare
        // AConnectionTheUploadHoldsIsLeftOpen, where a connection opened beforehand stays open.
        EXPECT_FALSE(ftp.connected());
        // No server.ini, nor its temporary copy, is left anywhere.
        EXPECT_TRUE(QDir(tmp.path()).isEmpty()) << QDir(tmp.path()).entryList().join(' ').toStdString();
        // The book's folder must not keep a copy of the download either.
        EXPECT_FALSE(QFile::exists(book.folder() + QStringLiteral("/server.ini")));
    }

    QString status() const { return book.status_bar.status(); }
    // True only while every name box still holds the text SetUp or a test loop wrote.
    bool boxes_unchanged() const
    {
        for (int box : core::update_name_boxes) {
            if (form.text(box) != QLatin1String("before"))
                return false;
        }
        return true;
    }
    QString last_check() const { return book.settings.get(core::setting::lastupdatecheck); }

    FtpPeer peer{FtpPeer::Security::Tls, user, password};
    test::TempBook book;
    QTemporaryDir tmp;
    QByteArray old_tmpdir;
    net::FtpClient ftp;
    Boxes form;
    core::Accounts accounts{book.context(), form, {}};
    int announcements_opened = 0;
    // 5.5 is the running version that the served one is compared with: 5.6 and 5.51 count as
    // newer, while 5.4 and 5.5 do not. The lambda counts how often the check asks to open the
    // Announcements page.
    core::UpdateCheck check{book.context(), ftp, accounts, [this] { ++announcements_opened; }, 5.5};
};

TEST_F(UpdateCheckTest, ANewerVersionAsksAndFillsTheServerNames)
{
    serve("5.6\r\n" + valid_names);
    // One Yes is queued for the single prompt expected; answering it calls the callback once.
    book.prompter.answers = {PromptAnswer::Yes};
    run();
    ASSERT_EQ(book.prompter.shown.size(), 1u) << status().toStdString();
    const auto& box = book.prompter.shown[0];
    EXPECT_EQ(box.title, QStringLiteral("Update Available"));
    EXPECT_EQ(box.text, QStringLiteral("A new version (5.6) is available for download.\nDo you want to go to the Announcements page now?"));
    EXPECT_EQ(box.icon, core::PromptIcon::Question);
    EXPECT_EQ(announcements_opened, 1);
    // A newer version still fills the seven boxes from the file, in order.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form.text(core::update_name_boxes[i]), names[i]) << i;
    EXPECT_EQ(check.latest_version, 5.6);
    // The newer-version path leaves lastupdatecheck unset; only the up-to-date path below writes
    // it.
    EXPECT_EQ(last_check(), QString());
    // The Misc row itself is not written.
    EXPECT_EQ(book.db().scalar(QStringLiteral("SELECT servername_import FROM Misc")).toString(), QStringLiteral("cgi.ebay.com"));
}

TEST_F(UpdateCheckTest, NoLeavesThePageAlone)
{
    // 5.51 is above 5.5, so the prompt appears; answering No leaves announcements_opened at 0.
    serve("5.51\r\n" + valid_names);
    book.prompter.answers = {PromptAnswer::No};
    run();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(announcements_opened, 0);
}

TEST_F(UpdateCheckTest, TheVersionIsShownInTheRegionalForm)
{
    // In the German locale the version in the prompt has a decimal comma, so 5.6 is shown as
    // "5,6".
    book.context().locale = QLocale(QLocale::German, QLocale::Germany);
    serve("5.6\r\n" + valid_names);
    book.prompter.answers = {PromptAnswer::No};
    run();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_TRUE(book.prompter.shown[0].text.startsWith(QStringLiteral("A new version (5,6) is"))) << book.prompter.shown[0].text.toStdString();
}

TEST_F(UpdateCheckTest, AnOlderOrEqualVersionIsUpToDateAndNoted)
{
    // Both a lower and an equal version count as up to date. lastupdatecheck is removed before
    // each pass so the value checked comes from that pass.
    for (const QByteArray& version : {QByteArray("5.4"), QByteArray("5.5")}) {
        book.settings.remove(QStringLiteral("Database"), QStringLiteral("lastupdatecheck"));
        serve(version + "\r\n" + valid_names);
        run();
        EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... Completed. Your version is up to date. Current version is 5.5."));
        EXPECT_TRUE(book.prompter.shown.empty());
        EXPECT_EQ(last_check(), QStringLiteral("2026-12-12"));
        // An up-to-date file still writes the names: box 14 gets the seventh one.
        EXPECT_EQ(form.text(14), names[6]);
    }
}

// One malformed server.ini; name labels the case in output and in the test name.
struct BadFile {
    const char* name;
    QByteArray content;
};

// gtest calls PrintTo to show a parameter in failure messages, so only the case name is printed
// instead of the file bytes.
void PrintTo(const BadFile& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateCheckBadFile : public UpdateCheckTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UpdateCheckBadFile, IsInvalidAndFillsNothing)
{
    serve(GetParam().content);
    run();
    // Every malformed file gives the same status with error number 0, and leaves the boxes, the
    // prompter and lastupdatecheck untouched.
    EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... Unspecified Error Number: 0"));
    EXPECT_TRUE(boxes_unchanged());
    EXPECT_TRUE(book.prompter.shown.empty());
    EXPECT_EQ(last_check(), QString());
}

// The cases cover a missing closing line, a version that is no number and an empty file. They also
// cover a fees address that is elsewhere, plain http, or a host merely starting with the expected
// name, and server names carrying a path or a scheme. The lambda turns each case name into the
// test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateCheckBadFile,
    ::testing::Values(
        BadFile{"eight_lines", "5.6\r\napi.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                               "cgi.ebaymotors.com\r\nhttps://cgi3.ebay.com/aw-cgi/\r\n"},
        BadFile{"version_no_number", "new\r\n" + valid_names},
        BadFile{"empty", ""},
        BadFile{"fees_server_elsewhere", "5.6\r\napi.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                                         "cgi.ebaymotors.com\r\nhttps://fees.example.com\r\nreserved\r\n"},
        BadFile{"fees_server_plain_http", "5.6\r\napi.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                                          "cgi.ebaymotors.com\r\nhttp://cgi3.ebay.com/aw-cgi/\r\nreserved\r\n"},
        BadFile{"fees_server_lookalike", "5.6\r\napi.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                                         "cgi.ebaymotors.com\r\nhttps://ebay.com.evil.example/x\r\nreserved\r\n"},
        BadFile{"server_name_with_path", "5.6\r\napi.ebay.com/ws\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                                         "cgi.ebaymotors.com\r\nhttps://cgi3.ebay.com/aw-cgi/\r\nreserved\r\n"},
        BadFile{"server_name_address", "5.6\r\nhttps://api.ebay.com\r\napi1.ebay.com\r\ncgi.ebay.com\r\nmail.ebay.com\r\ndutch.ebay.com\r\n"
                                       "cgi.ebaymotors.com\r\nhttps://cgi3.ebay.com/aw-cgi/\r\nreserved\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AWrongLoginIsNotLoggedIn)
{
    serve("5.6\r\n" + valid_names);
    book.settings.set(core::setting::update_password, QStringLiteral("wrong"));
    run();
    // The status ends with a trailing space, and nothing is read after a failed login.
    EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... Not logged in. "));
    EXPECT_TRUE(boxes_unchanged());
}

TEST_F(UpdateCheckTest, AMissingFileIsTheServersRefusal)
{
    // The folder exists but the file does not, so the error number in the status comes from the
    // server's refusal of the download.
    peer.make_folder(QStringLiteral("incoming"));
    run();
    EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... Unspecified Error Number: 20550"));
    EXPECT_EQ(last_check(), QString());
}

TEST_F(UpdateCheckTest, AnUntrustedCertificateNeverCompletesAndIsNamed)
{
    // The served version is older, so a completed check would write lastupdatecheck; the empty
    // value shows the check never got that far.
    serve("5.4\r\n" + valid_names);
    book.settings.set(core::setting::ftp_ca_file, peer.other_ca_file());
    run();
    EXPECT_TRUE(status().startsWith(QStringLiteral("Checking for Updates ..... Certificate refused: "))) << status().toStdString();
    EXPECT_EQ(last_check(), QString());
}

// A first line that is a version, then megabytes: the download stops at the
// limit and nothing of it is read.
TEST_F(UpdateCheckTest, AServerIniPast64KiBIsRefused)
{
    // Each row gives padding, a count of ';' bytes appended after the good file, and whether the
    // check refuses it. The good part is 140 bytes, 5 for "5.6\r\n" and 135 for valid_names. The
    // first row totals 65536 - 200 + 140 = 65476, under 64 KiB, and passes; the second totals
    // 65677 and is refused.
    const struct {
        qsizetype padding;
        bool refused;
    } cases[] = {{64 * 1024 - 200, false}, {64 * 1024 + 1, true}, {8 * 1024 * 1024, true}};
    for (const auto& c : cases) {
        // Each pass resets the boxes, the prompt answers and the record of shown boxes, so results
        // from earlier passes cannot leak in.
        for (int box : core::update_name_boxes)
            form.texts[box] = QStringLiteral("before");
        book.prompter.answers = {PromptAnswer::No};
        book.prompter.shown.clear();
        serve("5.6\r\n" + valid_names + QByteArray(c.padding, ';'));
        run();
        if (c.refused) {
            EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... The file on the server is larger than allowed"))
                << c.padding;
            EXPECT_TRUE(boxes_unchanged()) << c.padding;
            EXPECT_TRUE(book.prompter.shown.empty()) << c.padding;
        } else {
            // Under the limit the trailing semicolon line does not stop the file being read, and
            // the newer version prompts.
            EXPECT_EQ(book.prompter.shown.size(), 1u) << status().toStdString();
        }
    }
    // The limit is the check's own: the connection keeps none afterwards.
    EXPECT_EQ(ftp.options.max_download_bytes, 0);
}

// Builds its objects without the fixture, because the fixture's peer requires TLS and this one
// offers none.
TEST(UpdateCheckPlain, AServerWithoutTlsIsNamedAsRefusingIt)
{
    FtpPeer plain{FtpPeer::Security::Plain, user, password};
    ASSERT_TRUE(plain.failure().isEmpty()) << plain.failure().toStdString();
    plain.put_file(QStringLiteral("incoming/server.ini"), "5.6\r\n" + valid_names);
    test::TempBook book;
    book.settings.set(core::setting::update_url, plain.address());
    book.settings.set(core::setting::update_login, user);
    book.settings.set(core::setting::update_password, password);
    net::FtpClient ftp;
    Boxes form;
    core::Accounts accounts{book.context(), form, {}};
    core::UpdateCheck check{book.context(), ftp, accounts, [] {}, 5.5};
    check.check_for_update();
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Checking for Updates ..... TLS refused: ")))
        << book.status_bar.status().toStdString();
    // The refusal comes before login: the USER command never reaches the plain server, so the
    // credentials are not sent.
    EXPECT_FALSE(plain.commands().contains(QStringLiteral("USER ") + user)) << plain.commands().join('|').toStdString();
}

TEST_F(UpdateCheckTest, AConnectionTheUploadHoldsIsLeftOpen)
{
    serve("5.4\r\n" + valid_names);
    // The test opens the connection itself with the peer's settings, as the upload would.
    ftp.options.ca_file = peer.ca_file();
    ftp.values.server_address = peer.address();
    ftp.values.user_name = user;
    ftp.values.password = password;
    ftp.run(net::FtpClient::connect_logon);
    ASSERT_TRUE(ftp.connected());
    check.check_for_update();
    // The check neither uses nor closes a connection it did not open, and it writes no box.
    EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... Already connected to server."));
    EXPECT_TRUE(ftp.connected());
    EXPECT_TRUE(boxes_unchanged());
    // Disconnects here because run() is not used and the check left the connection open.
    ftp.run(net::FtpClient::disconnect);
}

TEST_F(UpdateCheckTest, NoServerSetSaysWhichSetting)
{
    book.settings.set(core::setting::update_url, QString());
    run();
    // The status names the missing setting, and the peer receives no command at all.
    EXPECT_EQ(status(), QStringLiteral("Checking for Updates ..... No update server set (Update/Url)"));
    EXPECT_TRUE(peer.commands().isEmpty());
}

}
