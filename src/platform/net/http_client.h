#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct curl_slist;

namespace gavelry::net {

struct HttpHeader {
    QByteArray name;
    QByteArray value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

struct HttpReply {
    long status = 0;
    QByteArray body;
};

enum class TransportFailure {
    NotAllowed,   // scheme or host the client refuses (plain HTTP off loopback)
    Unreachable,  // no name resolution or no connection
    TimedOut,
    Truncated,    // the connection closed before the announced body arrived
    Dropped,      // the connection closed or broke before any answer came
    HttpStatus,   // an answer outside 2xx
    NotXml,       // an answer that is not a well-formed XML document
    Tls,          // certificate or handshake failure
    Other,
};

// A request that produced no usable answer. The text never carries request
// headers or body, so it is safe to show.
class TransportError : public std::runtime_error {
public:
    TransportError(TransportFailure kind, const QString& detail, long http_status = 0);

    TransportFailure kind() const { return kind_; }
    long http_status() const { return http_status_; }
    QString detail() const { return QString::fromUtf8(what()); }
    // The request may have reached the server, which may have done it:
    // only its answer was lost (cut, late, refused or unreadable).
    bool answer_lost() const
    {
        return kind_ != TransportFailure::Unreachable && kind_ != TransportFailure::NotAllowed && kind_ != TransportFailure::Tls;
    }
    // A server answered, with a failure status, with something that is no
    // reply of the call's, or with a part of one: the connection is there.
    bool server_answered() const
    {
        return kind_ == TransportFailure::HttpStatus || kind_ == TransportFailure::NotXml || kind_ == TransportFailure::Truncated;
    }

private:
    TransportFailure kind_;
    long http_status_;
};

// Lets the window repaint while a request waits; user input stays queued
// for the command's hourglass (ui::BusyCursor), which lets it out into its drop.
void pump_window_events();

// Blocking HTTP POST. HTTPS with certificate and host verification always;
// plain HTTP only to a loopback address (tests and the fake server). No
// redirects are followed. The wait runs the pump after 50 ms without news,
// and while data comes, every 10 ms at the most.
// Connections kept open between the posts that share them, as a run of many
// calls to one server does; without one, each post connects anew.
class HttpConnections {
public:
    HttpConnections();
    ~HttpConnections();
    HttpConnections(const HttpConnections&) = delete;
    HttpConnections& operator=(const HttpConnections&) = delete;

private:
    friend class HttpClient;
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

class HttpClient {
public:
    struct Options {
        std::chrono::milliseconds timeout{90000};
        std::function<void()> pump = pump_window_events;
        std::shared_ptr<HttpConnections> connections{};
    };

    HttpClient() = default;
    explicit HttpClient(Options options) : options_(std::move(options)) {}

    // The headers go out in the given order after the transport's own
    // (Host, Accept, Content-Type, Content-Length). A 2xx answer is returned;
    // anything else throws TransportError.
    HttpReply post(const QString& url, const std::vector<HttpHeader>& headers, const QByteArray& body,
                   const QByteArray& content_type = "text/xml; charset=utf-8");

    static bool url_allowed(const QUrl& url);
    static bool is_loopback_host(const QString& host);

    const Options& options() const { return options_; }

private:
    Options options_;
    // The last URL found allowed, as sent, and the last header lines as the
    // network library takes them: a run of calls to one server with one call
    // name checks and builds neither again.
    QString allowed_url_;
    QByteArray url_bytes_;
    std::vector<HttpHeader> listed_headers_;
    QByteArray listed_content_type_;
    std::shared_ptr<const curl_slist> header_list_;
    // When the pump last ran, across the posts of this client.
    static constexpr qint64 pump_interval_ms = 10;
    QElapsedTimer pumped_;
};

}
