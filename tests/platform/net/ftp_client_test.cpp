/*
 * Drives an FtpClient against an in-process FtpPeer, one blocking run() per action, and checks
 * error_number(), the commands the peer recorded and the client's signals. Before each test,
 * FtpClientTest points the client at a TLS peer that is trusted only through the peer's own CA
 * file, fills in credentials and creates a remote folder. connect_to must run before any upload or
 * download that relies on the remote directory. The parameterised suites check two things: unsafe
 * remote names or a missing source send no STOR, and each kind of bad address gets its own error
 * number. PlainFtp checks that unencrypted FTP is refused unless options.allow_unencrypted is set.
 */
#include "platform/net/ftp_client.h"

#include "support/ftp_peer.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using gavelry::net::FtpClient;
using gavelry::test::FtpPeer;
namespace ftp_error = gavelry::net::ftp_error;

namespace {

const QString user = QStringLiteral("uploader");
// The password holds ':', '@' and ';'. A logon that split or escaped it wrongly would get the
// wrong-password error instead of succeeding.
const QString password = QStringLiteral("Tr1cky:p@ss;wd");

// Records the client's events in order.
struct Events {
    // Each lambda appends as its signal arrives, so lines keeps the exact order of replies, errors
    // and done events across all runs.
    explicit Events(FtpClient& client)
    {
        // The reply text is trimmed so the server's line ending does not end up in the recorded
        // line.
        QObject::connect(&client, &FtpClient::reply, [this](const QString& t) { lines << QStringLiteral("reply ") + t.trimmed(); });
        QObject::connect(&client, &FtpClient::error, [this](int n, const QString& t) {
            lines << QStringLiteral("error %1 %2").arg(n).arg(t);
            // Only the numbers are kept here, so a test can compare the whole error sequence at
            // once, as with QList<int>{20550}.
            errors << n;
        });
        QObject::connect(&client, &FtpClient::done, [this] { lines << QStringLiteral("done"); });
    }
    QStringList lines;
    QList<int> errors;
};

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A non-empty failure() means the peer could not start. Asserting in SetUp stops the test
        // before its body runs against no server.
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        // The client trusts only the peer's CA, and the other-authority test swaps this file to
        // see the handshake fail.
        client.options.ca_file = peer.ca_file();
        client.values.server_address = peer.address();
        client.values.user_name = user;
        client.values.password = password;
        // The fixture is built fresh per test, so the folder is created again on each new peer.
        peer.make_folder(QStringLiteral("catalogue/2031"));
    }

    // Both runs share one connection. If connect_logon fails, the ASSERT returns from this helper
    // only, so change_directory is skipped and the caller sees the connect error.
    void connect_to(const QString& directory)
    {
        client.run(FtpClient::connect_logon);
        ASSERT_EQ(client.error_number(), 0) << events.lines.join(QLatin1Char('\n')).toStdString();
        client.values.remote_directory = directory;
        // The directory result is left unchecked here; callers read error_number() afterwards, as
        // the missing-directory test does.
        client.run(FtpClient::change_directory);
    }

    // The QFile closes when f goes out of scope, so the content is flushed before the client opens
    // the returned full path.
    QString local_file(const QString& name, const QByteArray& content)
    {
        QFile f(local.path() + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

    // Members are built in this order: peer first so SetUp can check it, then client, then events,
    // whose constructor connects to the client.
    FtpPeer peer{FtpPeer::Security::Tls, user, password};
    FtpClient client;
    Events events{client};
    QTemporaryDir local;
};

// Seven and 256 share no factor, so i * 7 % 256 cycles through every byte value every 256 steps.
// The output is deterministic, so a second call gives the expected bytes for comparison.
QByteArray picture_bytes()
{
    QByteArray b;
    for (int i = 0; i < 70000; ++i)
        b.append(char(i * 7 % 256));
    return b;
}

TEST_F(FtpClientTest, UploadsOverTlsIntoTheDirectoryAndQuitsOnDisconnect)
{
    connect_to(QStringLiteral("catalogue/2031"));
    EXPECT_EQ(client.error_number(), 0);
    client.values.source_file = local_file(QStringLiteral("x.jpg"), picture_bytes());
    client.values.destination_file = QStringLiteral("lot17 front.jpg");
    client.run(FtpClient::upload);
    EXPECT_EQ(client.error_number(), 0) << events.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(client.action(), FtpClient::upload);
    EXPECT_EQ(peer.file(QStringLiteral("catalogue/2031/lot17 front.jpg")), picture_bytes());
    // An FTP reply code of 226 means the data transfer completed and its connection closed.
    EXPECT_TRUE(client.last_reply().startsWith(QLatin1String("226"))) << client.last_reply().toStdString();

    client.run(FtpClient::disconnect);
    EXPECT_EQ(client.error_number(), 0);
    EXPECT_FALSE(client.connected());
    const QStringList commands = peer.commands(QStringLiteral("QUIT"));
    EXPECT_TRUE(commands.contains(QStringLiteral("AUTH TLS"))) << commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("STOR lot17 front.jpg"))) << commands.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(commands.contains(QStringLiteral("QUIT")));
    // One connection for all of it: one logon.
    EXPECT_EQ(commands.count(QStringLiteral("PASS ****")), 1);
    // The events carry the server's lines only.
    for (const QString& line : events.lines) {
        EXPECT_FALSE(line.contains(QLatin1String("PASS"))) << line.toStdString();
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
    }
    // One done per run: connect_logon, change_directory, upload and disconnect.
    EXPECT_EQ(events.lines.count(QStringLiteral("done")), 4);
}

TEST_F(FtpClientTest, DownloadsIntoALocalFile)
{
    peer.put_file(QStringLiteral("incoming/server.ini"), "5.6\r\nimport.example\r\n");
    connect_to(QStringLiteral("incoming"));
    client.values.source_file = QStringLiteral("server.ini");
    client.values.destination_file = local.path() + QStringLiteral("/got.ini");
    client.run(FtpClient::download);
    EXPECT_EQ(client.error_number(), 0) << events.lines.join(QLatin1Char('\n')).toStdString();
    QFile got(client.values.destination_file);
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("5.6\r\nimport.example\r\n"));
}

TEST_F(FtpClientTest, AMissingDirectoryIsTheServersNegativeReply)
{
    connect_to(QStringLiteral("missing/dir"));
    EXPECT_EQ(client.error_number(), 20550);
    ASSERT_EQ(events.errors, QList<int>{20550});
    // Action 10 keeps what the connect left.
    client.run(FtpClient::after_connect);
    EXPECT_EQ(client.error_number(), 20550);
    EXPECT_EQ(client.action(), FtpClient::after_connect);
}

TEST_F(FtpClientTest, ASecondConnectIsRefusedLocally)
{
    client.run(FtpClient::connect_logon);
    ASSERT_EQ(client.error_number(), 0);
    client.run(FtpClient::connect_logon);
    // The second connect is refused by the client itself, and the first connection stays up.
    EXPECT_EQ(client.error_number(), ftp_error::already_connected);
    EXPECT_TRUE(client.connected());
}

TEST_F(FtpClientTest, AWrongPasswordIsNotLoggedIn)
{
    client.values.password = QStringLiteral("wrong");
    client.run(FtpClient::connect_logon);
    EXPECT_EQ(client.error_number(), 20530);
    EXPECT_FALSE(client.connected());
}

TEST_F(FtpClientTest, ACertificateFromAnotherAuthorityNeverConnects)
{
    client.options.ca_file = peer.other_ca_file();
    client.run(FtpClient::connect_logon);
    EXPECT_NE(client.error_number(), 0);
    EXPECT_FALSE(client.connected());
    // The peer logs a password as "PASS ****". Its absence shows nothing was sent once the
    // certificate check failed.
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("PASS ****")));
}

// empty_source leaves the local path empty while the remote name stays valid, so only the missing
// source can cause the failure.
struct NameCase {
    const char* name;
    QString remote;
    bool empty_source = false;
};

// PrintTo lets gtest show the case name instead of a byte dump of the struct.
void PrintTo(const NameCase& c, std::ostream* os)
{
    *os << c.name;
}

class FtpClientNames : public FtpClientTest, public ::testing::WithParamInterface<NameCase> {};

// Each case expects file_not_opened, the same number as an unreadable local file, and expects that
// no STOR ever reaches the peer.
TEST_P(FtpClientNames, AnUnsafeNameOrNoSourceSendsNothing)
{
    connect_to(QStringLiteral("catalogue/2031"));
    client.values.source_file = GetParam().empty_source ? QString() : local_file(QStringLiteral("x.jpg"), "data");
    client.values.destination_file = GetParam().remote;
    client.run(FtpClient::upload);
    EXPECT_EQ(client.error_number(), ftp_error::file_not_opened);
    client.run(FtpClient::disconnect);
    // Disconnecting first puts QUIT in the peer's log, so the whole session's commands can be
    // checked.
    for (const QString& c : peer.commands(QStringLiteral("QUIT")))
        EXPECT_FALSE(c.startsWith(QLatin1String("STOR"))) << c.toStdString();
}

// The control_character name would end the STOR line at CR LF and start a second command if it
// were sent as it stands.
INSTANTIATE_TEST_SUITE_P(Table, FtpClientNames,
                         ::testing::Values(NameCase{"parent_path", QStringLiteral("../up.jpg")},
                                           NameCase{"sub_path", QStringLiteral("a/b.jpg")},
                                           NameCase{"backslash", QStringLiteral("a\\b.jpg")},
                                           NameCase{"dot", QStringLiteral(".")},
                                           NameCase{"dot_dot", QStringLiteral("..")},
                                           NameCase{"control_character", QStringLiteral("a\r\nDELE b.jpg")},
                                           NameCase{"empty_name", QString()},
                                           NameCase{"empty_source", QStringLiteral("fine.jpg"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FtpClientTest, AnUnreadableLocalFileCannotBeOpened)
{
    connect_to(QStringLiteral("catalogue/2031"));
    client.values.source_file = local.path() + QStringLiteral("/no such.jpg");
    client.values.destination_file = QStringLiteral("a.jpg");
    client.run(FtpClient::upload);
    EXPECT_EQ(client.error_number(), ftp_error::file_not_opened);
}

struct AddressCase {
    const char* name;
    QString address;
    int error;
};

void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.name;
}

// No peer is needed here: each case builds its own client with only an address.
class FtpClientAddresses : public ::testing::TestWithParam<AddressCase> {};

TEST_P(FtpClientAddresses, ConnectFailuresHaveTheirNumbers)
{
    FtpClient client;
    // Five seconds bounds how long the unknown-host and refused cases can wait.
    client.options.connect_timeout = std::chrono::milliseconds(5000);
    client.values.server_address = GetParam().address;
    client.run(FtpClient::connect_logon);
    EXPECT_EQ(client.error_number(), GetParam().error);
    EXPECT_FALSE(client.connected());
}

// Listening on port zero lets the system pick a free port. QTcpServer closes it when s is
// destroyed, so a connect to that port is refused.
quint16 closed_port()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost);
    return s.serverPort();  // closed again when s goes
}

// The sftp and ftps cases end in refused, not bad_address, so those schemes pass the address check
// and a connection is attempted.
INSTANTIATE_TEST_SUITE_P(Table, FtpClientAddresses,
                         ::testing::Values(AddressCase{"empty", QString(), ftp_error::bad_address},
                                           AddressCase{"blank_inside", QStringLiteral("ftp host"), ftp_error::bad_address},
                                           AddressCase{"with_path", QStringLiteral("127.0.0.1/dir"), ftp_error::bad_address},
                                           AddressCase{"other_scheme", QStringLiteral("http://127.0.0.1"), ftp_error::bad_address},
                                           AddressCase{"unknown_host", QStringLiteral("no-such-host.invalid"), ftp_error::host_not_found},
                                           AddressCase{"refused", QStringLiteral("127.0.0.1:%1").arg(closed_port()), ftp_error::refused},
                                           AddressCase{"sftp_is_tried", QStringLiteral("sftp://127.0.0.1:%1").arg(closed_port()),
                                                       ftp_error::refused},
                                           AddressCase{"implicit_tls_is_tried", QStringLiteral("ftps://127.0.0.1:%1").arg(closed_port()),
                                                       ftp_error::refused}),
                         [](const auto& info) { return std::string(info.param.name); });

class PlainFtp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.failure().isEmpty()) << peer.failure().toStdString();
        client.values.server_address = QStringLiteral("ftp://") + peer.address();
        client.values.user_name = user;
        client.values.password = password;
    }
    FtpPeer peer{FtpPeer::Security::Plain, user, password};
    FtpClient client;
};

TEST_F(PlainFtp, IsRefusedUnlessAllowed)
{
    // Without allow_unencrypted, the client is expected to fail and never send the password.
    client.run(FtpClient::connect_logon);
    EXPECT_NE(client.error_number(), 0);
    EXPECT_FALSE(client.connected());
    EXPECT_FALSE(peer.commands().contains(QStringLiteral("PASS ****")));
}

TEST_F(PlainFtp, WorksWhenAllowed)
{
    // With plain FTP allowed, one upload is checked end to end against the bytes the peer stored.
    client.options.allow_unencrypted = true;
    client.run(FtpClient::connect_logon);
    EXPECT_EQ(client.error_number(), 0);
    QTemporaryDir local;
    QFile f(local.path() + QStringLiteral("/p.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("plain");
    f.close();
    client.values.source_file = f.fileName();
    client.values.destination_file = QStringLiteral("p.jpg");
    client.run(FtpClient::upload);
    EXPECT_EQ(client.error_number(), 0);
    EXPECT_EQ(peer.file(QStringLiteral("p.jpg")), QByteArray("plain"));
}

}
