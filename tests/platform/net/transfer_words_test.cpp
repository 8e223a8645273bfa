/*
 * Checks that a mail send fails with a MailError in the program's own words when the peer answers
 * with a line no mail server sends. A GarbageServer listens on a free loopback port and runs one
 * thread that answers the first caller. The test points a MailClient at that address, sends one
 * letter and reads the error text. The server's destructor stops and joins the thread.
 */
#include "platform/net/mail_client.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using gavelry::net::MailClient;
using gavelry::net::MailError;
using gavelry::net::MailMessage;

namespace {

// A server on loopback that greets every caller with a line no mail server
// sends, then hangs up.
class GarbageServer {
public:
    GarbageServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at);
        socklen_t size = sizeof at;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&at), &size);
        // The port was left zero, so the system picked a free one at bind; getsockname reads back
        // which one it chose.
        port_ = ntohs(at.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            const int peer = ::accept(fd_, nullptr, nullptr);
            if (peer < 0)
                return;
            // sizeof counts the closing NUL, so one byte less is written and the peer sees only
            // the line and its CRLF.
            const char greeting[] = "300 ready, or so it says\r\n";
            (void)!::write(peer, greeting, sizeof greeting - 1);
            ::usleep(200000);
            ::close(peer);
        });
    }
    // Shutting the listening socket first makes an accept that is still waiting return an error,
    // so the thread returns and the join cannot hang when nobody called.
    ~GarbageServer()
    {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

}

// A reply no mail server gives is told in the program's words, never the
// network library's ("Weird server reply").
TEST(TransferWords, AMailServerThatSpeaksNonsenseIsToldPlainly)
{
    GarbageServer server;
    MailClient client(MailClient::Options{std::chrono::milliseconds(5000), {}});
    MailMessage letter;
    letter.envelope_from = QStringLiteral("shop@kentish-clocks.example.co.uk");
    letter.to = QStringLiteral("m.dubois@example.fr");
    letter.subject = QStringLiteral("Your bracket clock, item 120000000101");
    letter.body = QStringLiteral("Dear Monsieur Dubois,\nthe clock left today.\nKentish Clocks");
    try {
        // send has to throw; reaching the next line means the nonsense reply was accepted as a
        // greeting.
        client.send(server.address(), nullptr, letter, QDateTime(QDate(2026, 12, 12), QTime(9, 30)));
        FAIL() << "nonsense taken for a mail server";
    } catch (const MailError& e) {
        const QString said = QString::fromUtf8(e.what());
        EXPECT_FALSE(said.contains(QLatin1String("Weird"), Qt::CaseInsensitive)) << said.toStdString();
        EXPECT_TRUE(said.startsWith(QLatin1String("the server's answer could not be understood"))) << said.toStdString();
    }
}
