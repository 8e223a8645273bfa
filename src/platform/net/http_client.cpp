/*
 * Sends HTTP POST requests through the runtime-loaded libcurl and returns the reply, blocking the
 * caller while window events are pumped. post checks and encodes the URL once per distinct string.
 * It takes the easy handle from an HttpConnections pool when one is given and free, else makes its
 * own, then sets it up and attaches it to a multi handle for the transfer. Failures are thrown as
 * TransportError. The pool's multi handle keeps connections cached between posts. easy_busy keeps
 * a second post, started by the pump, off the pooled easy handle, and the header list is shared
 * until the headers change.
 */
#include "platform/net/http_client.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>

#include "platform/cause/cause_words.h"
#include "platform/loading/shared_library.h"
#include "platform/net/curl_calls.h"
#include "platform/net/transfer_failure_text.h"

#include <memory>

namespace gavelry::net {

// The detail is a sentence of the program's, ready for a box's line.
TransportError::TransportError(TransportFailure kind, const QString& detail, long http_status)
    : std::runtime_error(cause::sentence(detail).toStdString()), kind_(kind), http_status_(http_status)
{
}

void pump_window_events()
{
    // Leaves out user input, so the window redraws during a transfer without the user starting
    // anything; does nothing when there is no application object.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { curl::easy_cleanup(h); }
};
struct MultiDeleter {
    void operator()(CURLM* h) const { curl::multi_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl::slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, SlistDeleter>;

// Detaches the easy handle from the multi handle before either is freed.
class MultiAttachment {
public:
    // Adding in the constructor and removing in the destructor means a throw from the transfer
    // loop still detaches the handle.
    MultiAttachment(CURLM* multi, CURL* easy) : multi_(multi), easy_(easy) { curl::multi_add_handle(multi_, easy_); }
    ~MultiAttachment() { curl::multi_remove_handle(multi_, easy_); }
    MultiAttachment(const MultiAttachment&) = delete;
    MultiAttachment& operator=(const MultiAttachment&) = delete;

private:
    CURLM* multi_;
    CURL* easy_;
};

// Larger than any reply eBay sends (the category tree is the biggest).
constexpr qsizetype max_reply_bytes = qsizetype(512) * 1024 * 1024;

// Appends each chunk to the reply body; a chunk that would take it past 512 MiB is refused, which
// post reports as a too-large answer.
size_t collect(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<QByteArray*>(target);
    const size_t n = size * count;
    if (body->size() + qsizetype(n) > max_reply_bytes)
        return 0;  // makes libcurl stop with a write error
    body->append(data, qsizetype(n));
    return n;
}

void append_header(HeaderList& list, const QByteArray& line)
{
    // Returns the list head, or null with the old list left intact.
    curl_slist* grown = curl::slist_append(list.get(), line.constData());
    if (!grown)
        throw TransportError(TransportFailure::Other, QStringLiteral("Out of memory while building the request."));
    // release before reset, because the old head is part of the grown list and must not be freed.
    list.release();
    list.reset(grown);
}

// Codes not listed here become Other.
TransportFailure failure_of(CURLcode code)
{
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        return TransportFailure::NotAllowed;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return TransportFailure::Unreachable;
    case CURLE_OPERATION_TIMEDOUT:
        return TransportFailure::TimedOut;
    case CURLE_PARTIAL_FILE:
        return TransportFailure::Truncated;
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
        return TransportFailure::Dropped;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return TransportFailure::Tls;
    default:
        return TransportFailure::Other;
    }
}

void check(CURLcode code)
{
    // Any option libcurl refuses stops the post before a transfer starts.
    if (code != CURLE_OK)
        throw TransportError(TransportFailure::Other, transfer_failure_text(code));
}

}

struct HttpConnections::Pool {
    // The multi handle's connection cache outlives the easy handles. It is
    // made at the first post, so that holding a pool needs no network library.
    MultiHandle multi;
    // One easy handle set anew for each post: making one costs more.
    EasyHandle easy;
    // True while a post is using easy; a post the pump starts meanwhile makes a handle of its own.
    bool easy_busy = false;
};

HttpConnections::HttpConnections() : pool_(std::make_unique<Pool>()) {}
HttpConnections::~HttpConnections() = default;

bool HttpClient::is_loopback_host(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || host == QLatin1String("::1"))
        return true;
    const QStringList parts = host.split(QLatin1Char('.'));
    if (parts.size() != 4 || parts[0] != QLatin1String("127"))
        return false;
    for (const QString& p : parts) {
        bool ok = false;
        const int v = p.toInt(&ok);
        if (!ok || v < 0 || v > 255)
            return false;
    }
    return true;
}

bool HttpClient::url_allowed(const QUrl& url)
{
    // Only https to any host, or http to a loopback host; a URL without a host fails.
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && is_loopback_host(url.host());
}

HttpReply HttpClient::post(const QString& url, const std::vector<HttpHeader>& headers, const QByteArray& body,
                           const QByteArray& content_type)
{
    // Cached per URL string, so repeated posts to one URL parse and check it once; url_bytes_ is
    // what libcurl gets.
    if (url_bytes_.isEmpty() || url != allowed_url_) {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!url_allowed(parsed))
            throw TransportError(TransportFailure::NotAllowed,
                                 QStringLiteral("Refused to send to %1: only https, or http to this computer, is allowed.")
                                     .arg(parsed.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        url_bytes_ = parsed.toEncoded();
        allowed_url_ = url;
    }

    try {
        // Loads the library here, so a missing one becomes a TransportError.
        curl_calls();
    } catch (const loading::LibraryMissing& missing) {
        throw TransportError(TransportFailure::Other, missing.message());
    }
    HttpConnections::Pool* const pool = options_.connections ? options_.connections->pool_.get() : nullptr;
    if (pool && !pool->multi)
        pool->multi.reset(curl::multi_init());
    // The pool's handle unless a post the pump started is using it.
    const bool pooled_easy = pool && !pool->easy_busy;
    if (pooled_easy && !pool->easy)
        pool->easy.reset(curl::easy_init());
    // Each of the two handles comes either from the pool or from here. If the pooled easy handle
    // is busy, e is a fresh one while multi is still the pool's, so connections are still shared.
    EasyHandle own_easy(pooled_easy ? nullptr : curl::easy_init());
    MultiHandle own_multi(pool ? nullptr : curl::multi_init());
    CURL* const e = pooled_easy ? pool->easy.get() : own_easy.get();
    CURLM* const multi = pool ? pool->multi.get() : own_multi.get();
    if (!e || !multi)
        throw TransportError(TransportFailure::Other, QStringLiteral("The network library could not start."));
    if (pooled_easy)
        pool->easy_busy = true;
    // What the handle is given below lives only as long as this post.
    const auto release = qScopeGuard([&] {
        // Handles made for this post are freed on return, so only the pooled one needs its
        // pointers cleared.
        if (!pooled_easy)
            return;
        curl::easy_setopt(e, CURLOPT_ERRORBUFFER, static_cast<char*>(nullptr));
        curl::easy_setopt(e, CURLOPT_WRITEDATA, static_cast<void*>(nullptr));
        curl::easy_setopt(e, CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
        curl::easy_setopt(e, CURLOPT_HTTPHEADER, static_cast<curl_slist*>(nullptr));
        pool->easy_busy = false;
    });

    // Rebuilt only when the headers or content type differ from the last post's.
    if (!header_list_ || headers != listed_headers_ || content_type != listed_content_type_) {
        HeaderList header_list;
        append_header(header_list, "Content-Type: " + content_type);
        // libcurl would otherwise wait for "100 Continue" on larger bodies.
        append_header(header_list, "Expect:");
        for (const HttpHeader& h : headers)
            append_header(header_list, h.name + ": " + h.value);
        // The list is freed when the last post holding it is done.
        header_list_ = std::shared_ptr<const curl_slist>(header_list.release(), SlistDeleter{});
        listed_headers_ = headers;
        listed_content_type_ = content_type;
    }
    // Held for the transfer: a post the pump may start meanwhile can build another.
    const std::shared_ptr<const curl_slist> header_list = header_list_;

    HttpReply reply;
    char error_text[CURL_ERROR_SIZE] = {};
    check(curl::easy_setopt(e, CURLOPT_URL, url_bytes_.constData()));
    check(curl::easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https"));
    // No redirects are followed, so the transfer never leaves the URL that was checked.
    check(curl::easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L));
    check(curl::easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl::easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
    check(curl::easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
    // A body sent after its head must not wait for the head's (delayed) ACK.
    check(curl::easy_setopt(e, CURLOPT_TCP_NODELAY, 1L));
    // The proxy is bypassed only for loopback hosts; others use the proxy settings libcurl finds
    // in the environment.
    check(curl::easy_setopt(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1"));
    // Bounds the whole transfer, not just the connect.
    check(curl::easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options_.timeout.count())));
    check(curl::easy_setopt(e, CURLOPT_POST, 1L));
    check(curl::easy_setopt(e, CURLOPT_POSTFIELDS, body.constData()));
    // The size is given explicitly, so libcurl does not take the body's length from a terminating
    // zero byte.
    check(curl::easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size())));
    // libcurl only reads the list.
    check(curl::easy_setopt(e, CURLOPT_HTTPHEADER, const_cast<curl_slist*>(header_list.get())));
    // The empty string offers every encoding libcurl supports and has it decode the reply.
    check(curl::easy_setopt(e, CURLOPT_ACCEPT_ENCODING, ""));
    check(curl::easy_setopt(e, CURLOPT_WRITEFUNCTION, &collect));
    check(curl::easy_setopt(e, CURLOPT_WRITEDATA, &reply.body));
    check(curl::easy_setopt(e, CURLOPT_ERRORBUFFER, error_text));

    CURLcode result = CURLE_OK;
    {
        MultiAttachment attached(multi, e);
        int running = 1;
        while (running > 0) {
            if (curl::multi_perform(multi, &running) != CURLM_OK)
                throw TransportError(TransportFailure::Other, QStringLiteral("The network library failed."));
            if (running == 0)
                break;
            int ready = 0;
            curl::multi_poll(multi, nullptr, 0, 50, &ready);
            // While data comes, a reply that has just arrived is read before the
            // window's turn, which comes some 100 times a second at the most.
            if (options_.pump && (ready == 0 || !pumped_.isValid() || pumped_.hasExpired(pump_interval_ms))) {
                options_.pump();
                pumped_.start();
            }
        }
        int queued = 0;
        // Keeps the result of this handle's DONE message, and CURLE_OK if none is queued.
        while (CURLMsg* msg = curl::multi_info_read(multi, &queued)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == e)
                result = msg->data.result;
        }
    }

    if (result != CURLE_OK) {
        QString detail = transfer_failure_text(result);
        // A write error can only come from collect's size cap. A 30000 ms timeout reads "No answer
        // came within 30 seconds."
        if (result == CURLE_WRITE_ERROR)
            detail = QStringLiteral("The answer was larger than the program accepts.");
        else if (result == CURLE_OPERATION_TIMEDOUT)
            detail = QStringLiteral("No answer came within %1 seconds.").arg(double(options_.timeout.count()) / 1000.0);
        throw TransportError(failure_of(result), detail);
    }

    curl::easy_getinfo(e, CURLINFO_RESPONSE_CODE, &reply.status);
    // Anything outside 200 to 299, redirects included, throws HttpStatus with the status attached.
    if (reply.status < 200 || reply.status > 299)
        throw TransportError(TransportFailure::HttpStatus, QStringLiteral("The server answered with HTTP status %1.").arg(reply.status),
                             reply.status);
    return reply;
}

}
