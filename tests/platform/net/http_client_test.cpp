#include "platform/net/http_client.h"

#include "support/fake_ebay/fake_ebay_server.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

using gavelry::fake_ebay::FailureMode;
using gavelry::fake_ebay::FakeEbayServer;
using namespace gavelry::net;

namespace {

// The inode of the loopback TCP socket with these two ports, from the kernel's
// table, which names sockets without touching any descriptor.
std::optional<std::string> socket_inode(int local_port, int peer_port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);  // column names
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, peer, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> peer >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        const auto port = [](const std::string& address) { return std::stoi(address.substr(address.find(':') + 1), nullptr, 16); };
        // A closed connection waiting out its time has no socket (inode 0).
        if (local.find(':') != std::string::npos && inode != "0" && port(local) == local_port && port(peer) == peer_port)
            return inode;
    }
    return std::nullopt;
}

// TCP_NODELAY of this process's loopback socket with these two ports, if it
// has one. Only that socket's descriptor is used: the others belong to
// threads that may close them at any moment.
std::optional<bool> no_delay_of(int local_port, int peer_port)
{
    const auto inode = socket_inode(local_port, peer_port);
    if (!inode)
        return std::nullopt;
    const std::string link = "socket:[" + *inode + "]";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error).string() != link)
            continue;
        int on = 0;
        socklen_t len = sizeof on;
        if (getsockopt(std::stoi(entry.path().filename().string()), IPPROTO_TCP, TCP_NODELAY, &on, &len) != 0)
            return std::nullopt;
        return on != 0;
    }
    return std::nullopt;
}

struct UrlCase {
    const char* name;
    const char* url;
    bool allowed;
};

class HttpClientUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(HttpClientUrl, OnlyHttpsOrLoopbackHttp)
{
    EXPECT_EQ(HttpClient::url_allowed(QUrl(QString::fromUtf8(GetParam().url))), GetParam().allowed);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HttpClientUrl,
    ::testing::Values(UrlCase{"https_ebay", "https://api.ebay.com/ws/api.dll", true},
                      UrlCase{"https_loopback", "https://127.0.0.1:8443/ws/api.dll", true},
                      UrlCase{"http_loopback_v4", "http://127.0.0.1:8080/ws/api.dll", true},
                      UrlCase{"http_loopback_other_127", "http://127.1.2.3/x", true},
                      UrlCase{"http_localhost", "http://localhost:9/x", true},
                      UrlCase{"http_loopback_v6", "http://[::1]:8080/x", true},
                      UrlCase{"http_remote", "http://api.ebay.com/ws/api.dll", false},
                      UrlCase{"http_lookalike_host", "http://127.0.0.1.example.com/x", false},
                      UrlCase{"http_private_lan", "http://192.168.1.10/x", false},
                      UrlCase{"ftp", "ftp://127.0.0.1/x", false},
                      UrlCase{"file", "file:///etc/passwd", false},
                      UrlCase{"no_host", "https:///ws/api.dll", false}),
    [](const auto& info) { return std::string(info.param.name); });

class HttpClientTest : public ::testing::Test {
protected:
    QString url() const { return QString::fromStdString(server.endpoint()); }

    TransportFailure failure_of(HttpClient& client)
    {
        try {
            client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest/>");
        } catch (const TransportError& e) {
            return e.kind();
        }
        ADD_FAILURE() << "the post did not fail";
        return TransportFailure::Other;
    }

    FakeEbayServer server;
};

TEST_F(HttpClientTest, SendsHeadersInOrderAndTheBodyUnchanged)
{
    HttpClient client;
    const QByteArray body = QByteArray("<EchoRequest>caf\xc3\xa9 &amp; \x01 tea</EchoRequest>");
    const HttpReply reply = client.post(url(), {{"X-EBAY-API-B", "2"}, {"X-EBAY-API-A", "1"}, {"X-EBAY-API-CALL-NAME", "Echo"}}, body);

    EXPECT_EQ(reply.status, 200);
    ASSERT_EQ(server.requests().size(), 1u);
    const auto sent = server.requests().front();
    EXPECT_EQ(sent.body, body.toStdString());
    EXPECT_EQ(sent.header("Content-Type"), "text/xml; charset=utf-8");
    EXPECT_EQ(sent.header("Expect"), "");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"X-EBAY-API-B", "2"}, {"X-EBAY-API-A", "1"}, {"X-EBAY-API-CALL-NAME", "Echo"}};
    EXPECT_EQ(sent.ebay_headers(), expected);
}

// A request or an answer written in two pieces (head, then body) must not
// wait under Nagle for the ACK of the first, which the peer delays by some
// 40 ms on a kept connection: that wait made every post of a bulk run 43 ms.
// Both ends of the connection are in this process, so both are checked; and
// a body large enough for libcurl to ask for "100 Continue" goes without it.
TEST_F(HttpClientTest, AKeptConnectionSendsWithoutWaitingOnEitherEnd)
{
    HttpClient client({.pump = {}, .connections = std::make_shared<HttpConnections>()});
    const QByteArray large = "<EchoRequest>" + QByteArray(2 * 1024 * 1024, 'x') + "</EchoRequest>";
    client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest/>");
    client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, large);

    const auto sent = server.requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].remote_port, sent[0].remote_port) << "the second post opened a connection of its own";
    EXPECT_EQ(sent[1].header("Expect"), "");
    EXPECT_EQ(sent[1].body.size(), size_t(large.size()));
    EXPECT_EQ(no_delay_of(sent[1].remote_port, server.port()), std::optional<bool>(true)) << "the client's end";
    EXPECT_TRUE(sent[1].no_delay) << "the server's end";
}

// A client keeps the last URL it found allowed and the last header lines it
// built, for a run of posts: another URL is checked again, and other
// headers are sent as they are.
TEST_F(HttpClientTest, AClientThatPostedChecksAnotherUrlAndSendsOtherHeaders)
{
    FakeEbayServer other;
    HttpClient client({.pump = {}, .connections = std::make_shared<HttpConnections>()});
    client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}, {"X-EBAY-API-SITEID", "15"}}, "<EchoRequest/>");
    try {
        client.post(QStringLiteral("http://api.ebay.com/ws/api.dll"), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<x/>");
        FAIL() << "sent over plain HTTP after a post to this computer";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportFailure::NotAllowed);
    }
    client.post(QString::fromStdString(other.endpoint()), {{"X-EBAY-API-CALL-NAME", "Echo"}, {"X-EBAY-API-SITEID", "3"}},
                "<EchoRequest/>");
    client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}, {"X-EBAY-API-SITEID", "15"}}, "<EchoRequest/>", "text/plain");

    ASSERT_EQ(server.requests().size(), 2u);
    ASSERT_EQ(other.requests().size(), 1u);
    EXPECT_EQ(other.requests()[0].header("X-EBAY-API-SITEID"), "3");
    EXPECT_EQ(server.requests()[1].header("X-EBAY-API-SITEID"), "15");
    EXPECT_EQ(server.requests()[1].header("Content-Type"), "text/plain");
}

TEST_F(HttpClientTest, RefusesPlainHttpOffLoopbackBeforeSending)
{
    HttpClient client;
    try {
        client.post(QStringLiteral("http://api.ebay.com/ws/api.dll"), {}, "<x/>");
        FAIL() << "sent over plain HTTP";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportFailure::NotAllowed);
    }
}

// Alone, and on a kept connection whose handle serves the next post too.
TEST_F(HttpClientTest, AnswersThatAreNotUsableAreFailures)
{
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "kept connection" : "connection of its own");
        HttpClient client({.pump = {}, .connections = kept ? std::make_shared<HttpConnections>() : nullptr});
        server.fail({.mode = FailureMode::Http500});
        try {
            client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest/>");
            FAIL() << "HTTP 500 taken as an answer";
        } catch (const TransportError& e) {
            EXPECT_EQ(e.kind(), TransportFailure::HttpStatus);
            EXPECT_EQ(e.http_status(), 500);
        }

        server.fail({.mode = FailureMode::TruncatedBody});
        EXPECT_EQ(failure_of(client), TransportFailure::Truncated);

        // The failures were used up: the next request is answered.
        const HttpReply reply = client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest>again</EchoRequest>");
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(server.requests().back().body, "<EchoRequest>again</EchoRequest>");
    }
}

TEST(HttpClientUnreachable, ClosedPortIsUnreachable)
{
    std::string endpoint;
    {
        FakeEbayServer gone;
        endpoint = gone.endpoint();
    }
    HttpClient client;
    try {
        client.post(QString::fromStdString(endpoint), {}, "<x/>");
        FAIL() << "a closed port answered";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportFailure::Unreachable);
    }
}

TEST_F(HttpClientTest, GivesUpAfterItsTimeOut)
{
    HttpClient client(HttpClient::Options{.timeout = std::chrono::milliseconds(200)});
    server.fail({.mode = FailureMode::Delay, .delay = std::chrono::seconds(30)});
    try {
        client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest/>");
        FAIL() << "a late answer was waited for";
    } catch (const TransportError& e) {
        EXPECT_EQ(e.kind(), TransportFailure::TimedOut);
        EXPECT_EQ(e.detail(), QStringLiteral("No answer came within 0.2 seconds."));
    }
}

TEST_F(HttpClientTest, WindowEventsRunWhileWaiting)
{
    server.fail({.mode = FailureMode::Delay, .delay = std::chrono::milliseconds(300)});
    bool posting = false;
    bool timer_ran_while_posting = false;
    QTimer::singleShot(0, [&] { timer_ran_while_posting = posting; });

    HttpClient client;
    posting = true;
    client.post(url(), {{"X-EBAY-API-CALL-NAME", "Echo"}}, "<EchoRequest/>");
    posting = false;
    EXPECT_TRUE(timer_ran_while_posting);
}

}
