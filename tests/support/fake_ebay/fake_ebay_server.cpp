/*
 * Serves a fake eBay XML API and its sign-in pages on loopback, using an httplib server that runs
 * on a thread of its own. RecordingServer reads each connection through RecordingStream, which
 * keeps the raw bytes. Before routing, it hands each request's head, byte record and TCP_NODELAY
 * to Impl through a sink keyed by the client's port. Impl::handle pairs that arrival with
 * httplib's parsed request and records it. It then takes a queued Failure, if one matches, and
 * either serves a page, shapes a failure, or calls answer(). answer() validates the request and
 * dispatches to responders. Impl's mutex guards all shared state, and one condition variable wakes
 * both delayed answers and wait().
 */
#include "support/fake_ebay/fake_ebay_server.h"

#include "support/fake_ebay/fake_ebay_pictures.h"
#include "support/fake_ebay/fake_ebay_responders.h"
#include "support/fake_ebay/fake_ebay_schema.h"
#include "support/fake_ebay/fake_ebay_signin.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <ctime>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

namespace gavelry::fake_ebay {

namespace {

// The connection the handler on this thread answers, for a failure that drops it.
thread_local int answered_socket = -1;

// Four-iterator std::equal returns false when the lengths differ, so this is a whole-name,
// case-insensitive match.
bool same_name(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Current UTC time in eBay's timestamp form, with the milliseconds always zero; the fixed
// 24-character result fits the 32-byte buffer.
std::string present_time()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S.000Z", &utc);
    return text;
}

// Skips the request line and any line without a colon, which includes the blank line that ends the
// head. Names keep their case, and duplicates keep their order. Only leading spaces are trimmed
// from a value, so "X-A:  v " gives ("X-A", "v ").
std::vector<std::pair<std::string, std::string>> headers_of(const std::string& raw_head)
{
    std::vector<std::pair<std::string, std::string>> out;
    std::istringstream lines(raw_head);
    std::string line;
    std::getline(lines, line);  // request line
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const auto colon = line.find(':');
        if (line.empty() || colon == std::string::npos)
            continue;
        std::string value = line.substr(colon + 1);
        const auto first = value.find_first_not_of(' ');
        value = first == std::string::npos ? std::string() : value.substr(first);
        out.emplace_back(line.substr(0, colon), value);
    }
    return out;
}

// For a family other than IPv4 or IPv6, port is left untouched and ip becomes empty.
void ip_and_port(const sockaddr_storage& addr, std::string& ip, int& port)
{
    char text[INET6_ADDRSTRLEN] = {};
    if (addr.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(addr);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (addr.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(addr);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    ip = text;
}

// A socket stream that keeps every byte it reads, so the request's header
// lines can be checked in the order they were sent (httplib keeps them sorted).
class RecordingStream final : public httplib::Stream {
public:
    RecordingStream(socket_t sock, std::string& record) : sock_(sock), record_(record) {}

    // Bytes already buffered count as readable without polling, so httplib can parse what an
    // earlier recv read ahead.
    bool is_readable() const override { return pos_ < buffer_.size() || wait_for(POLLIN); }
    bool is_writable() const override { return wait_for(POLLOUT); }

    // Refills only once the buffer is drained. Each chunk is appended to record_ before any of it
    // is handed out, so the record holds every byte httplib consumed. A 5 s poll timeout returns
    // -1, and recv's 0 signals an orderly close.
    ssize_t read(char* ptr, size_t size) override
    {
        if (pos_ >= buffer_.size()) {
            if (!wait_for(POLLIN))
                return -1;
            char chunk[4096];
            const ssize_t n = ::recv(sock_, chunk, sizeof chunk, 0);
            if (n <= 0)
                return n;
            record_.append(chunk, size_t(n));
            buffer_.assign(chunk, size_t(n));
            pos_ = 0;
        }
        const size_t n = std::min(size, buffer_.size() - pos_);
        std::copy_n(buffer_.data() + pos_, n, ptr);
        pos_ += n;
        return ssize_t(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (!wait_for(POLLOUT))
            return -1;
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        return ::send(sock_, ptr, size, MSG_NOSIGNAL);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getpeername(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            ip_and_port(addr, ip, port);
    }

    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        sockaddr_storage addr{};
        socklen_t len = sizeof addr;
        if (getsockname(sock_, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            ip_and_port(addr, ip, port);
    }

    socket_t socket() const override { return sock_; }

private:
    bool wait_for(short events) const
    {
        pollfd p{sock_, events, 0};
        // POLLHUP counts as ready, so a read after the peer closes runs recv and sees 0 at once
        // instead of waiting out the 5000 ms.
        return ::poll(&p, 1, 5000) > 0 && (p.revents & (events | POLLHUP)) != 0;
    }

    socket_t sock_;
    std::string& record_;
    std::string buffer_;
    size_t pos_ = 0;
};

// What the connection's own thread knows of a request before the handler
// runs: the head as sent, the whole record of its bytes (which holds the body
// too by the time the handler runs, and lives only until it returns), and the
// socket's TCP_NODELAY, read here because only this thread may touch the socket.
struct Arrival {
    std::string raw_head{};
    const std::string* record = nullptr;
    bool no_delay = false;
};
using ArrivalSink = std::function<void(int remote_port, Arrival arrival)>;

// Requests read through RecordingStream, as many on a connection as the
// client sends (a connection kept open for a run of calls), each recorded
// from its own first byte.
class RecordingServer final : public httplib::Server {
public:
    explicit RecordingServer(ArrivalSink sink) : sink_(std::move(sink)) {}

private:
    // Matches the keep-alive count the constructor sets.
    static constexpr int requests_per_connection = 1000;

    bool process_and_close_socket(socket_t sock) override
    {
        // An answer goes out as two writes (head, then body). Under Nagle the
        // body waits for the ACK of the head, which the client delays by some
        // 40 ms once a kept connection has left quick-ACK mode.
        const int on = 1;
        ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Lets a Dropped failure in the handler, which runs on this thread, shut this very
        // connection.
        answered_socket = sock;
        std::string record;
        RecordingStream stream(sock, record);
        bool closed = false;
        bool ok = true;
        for (int n = 1; ok && !closed && n <= requests_per_connection; ++n) {
            // A client that is done closes its end; the read then fails and the loop ends.
            if (n > 1 && !stream.is_readable())
                break;
            // Cleared before each request so the head search below starts at this request's first
            // byte.
            record.clear();
            // The second argument is true on the 1000th request, telling httplib to close after
            // answering it.
            ok = process_request(stream, n == requests_per_connection, closed, [&](httplib::Request& req) {
                // The head ends at the first blank line. The +4 keeps the CRLFCRLF, so raw_head's
                // size is also the body's offset in the record; with no blank line, the whole
                // record is taken.
                const auto end = record.find("\r\n\r\n");
                int no_delay = 0;
                socklen_t len = sizeof no_delay;
                ::getsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &no_delay, &len);
                sink_(req.remote_port, {end == std::string::npos ? record : record.substr(0, end + 4), &record, no_delay != 0});
                // Answers go out uncompressed: on loopback, brotli costs far more than it saves.
                req.headers.erase("Accept-Encoding");
            });
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        // Reports whether the last request was processed without error.
        return ok;
    }

    ArrivalSink sink_;
};

}

std::string RecordedRequest::header(std::string_view name) const
{
    for (const auto& [n, v] : headers)
        if (same_name(n, name))
            return v;
    return {};
}

// Matches the 11-character prefix in any case and keeps only names longer than the bare prefix.
std::vector<std::pair<std::string, std::string>> RecordedRequest::ebay_headers() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& h : headers)
        if (h.first.size() > 11 && same_name(std::string_view(h.first).substr(0, 11), "X-EBAY-API-"))
            out.push_back(h);
    return out;
}

// A body that does not parse, or an XPath with no match, gives an empty string.
std::string RecordedRequest::body_value(const char* xpath) const
{
    pugi::xml_document doc;
    if (!doc.load_buffer(body.data(), body.size()))
        return {};
    return doc.select_node(xpath).node().text().as_string();
}

std::string Call::value(const char* path) const
{
    return root.first_element_by_path(path).text().as_string();
}

// The sink runs on the connection's thread and stores the arrival by client port; handle() later
// takes it by req.remote_port. The built-in responders are copied once, and set_responder edits
// this copy.
struct FakeEbayServer::Impl {
    explicit Impl(State s)
        : state(std::move(s)),
          server([this](int port, Arrival arrival) {
              std::lock_guard lock(mutex);
              arrivals[port] = std::move(arrival);
          })
    {
        responders = built_in_responders();
    }

    mutable std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    // Counts end_delays(): a wait begun before a count ends at it.
    int delays_ended = 0;
    State state;
    std::map<std::string, Responder> responders;
    std::vector<Failure> failures;
    std::vector<RecordedRequest> requests;
    std::map<int, Arrival> arrivals;  // by the client's port, until the request is handled
    std::map<std::string, std::string> last_answers;  // by call name, for RepeatPage
    RecordingServer server;
    std::thread thread;
    int port = 0;

    void handle(const httplib::Request& req, httplib::Response& res);
    void serve_page(const httplib::Request& req, httplib::Response& res);
    std::optional<Failure> take_failure(const std::string& call_name);
    Reply answer(const RecordedRequest& recorded);
    bool pause(std::chrono::milliseconds delay);
};

// Runs under mutex. A matching failure with after > 0 only counts down and is skipped, so later
// queued failures can still fire for the same request. Example: after=2, times=1 lets two matches
// through, fires on the third, and is then erased. A times of 0 or below is never erased and fires
// on every later match.
std::optional<Failure> FakeEbayServer::Impl::take_failure(const std::string& call_name)
{
    for (auto it = failures.begin(); it != failures.end(); ++it) {
        if (!it->call.empty() && it->call != call_name)
            continue;
        if (it->after > 0) {
            --it->after;
            continue;
        }
        Failure chosen = *it;
        if (it->times > 0 && --it->times == 0)
            failures.erase(it);
        return chosen;
    }
    return std::nullopt;
}

// Wakes on timeout, stop() or end_delays(). It returns false only when stopping, and handle() then
// returns with nothing set.
bool FakeEbayServer::Impl::pause(std::chrono::milliseconds delay)
{
    std::unique_lock lock(mutex);
    const int ended = delays_ended;
    stopped.wait_for(lock, delay, [this, ended] { return stopping || delays_ended != ended; });
    return !stopping;
}

void FakeEbayServer::Impl::handle(const httplib::Request& req, httplib::Response& res)
{
    RecordedRequest recorded;
    recorded.method = req.method;
    recorded.path = req.path;
    recorded.body = req.body;
    recorded.remote_port = req.remote_port;
    std::optional<Failure> failure;
    {
        std::lock_guard lock(mutex);
        // httplib takes a form body apart itself; the form is checked here from the bytes sent.
        std::string raw_body = req.body;
        if (auto it = arrivals.find(req.remote_port); it != arrivals.end()) {
            Arrival& arrival = it->second;
            recorded.raw_head = std::move(arrival.raw_head);
            recorded.no_delay = arrival.no_delay;
            if (raw_body.empty() && arrival.record->size() > recorded.raw_head.size())
                raw_body = arrival.record->substr(recorded.raw_head.size());
            // Erased so a later request from the same client port cannot pick up this arrival.
            arrivals.erase(it);
        }
        recorded.headers = headers_of(recorded.raw_head);
        recorded.call_name = recorded.header("X-EBAY-API-CALL-NAME");
        // A picture comes after the XML part; a body that breaks the form stays
        // whole and fails as XML.
        recorded.body = raw_body;
        // The first part becomes the body and the second the attachment. Anything that is not a
        // non-empty form keeps raw_body whole.
        if (const auto parts = form_parts(recorded.header("Content-Type"), raw_body); parts && !parts->empty()) {
            recorded.body = parts->front().body;
            if (parts->size() > 1) {
                recorded.attachment = (*parts)[1].body;
                recorded.attachment_name = (*parts)[1].file_name;
            }
        }
        // Every request is recorded, pages included, but failures are consumed only by API calls.
        requests.push_back(recorded);
        if (req.path == "/ws/api.dll")
            failure = take_failure(recorded.call_name);
    }
    if (req.path != "/ws/api.dll") {
        serve_page(req, res);
        return;
    }

    // Any failure may come late, as a slow server's does.
    if (failure && failure->delay.count() > 0 && !pause(failure->delay))
        return;
    if (failure && failure->mode == FailureMode::Dropped) {
        // Nothing is written: the client reads the end of the connection.
        ::shutdown(answered_socket, SHUT_RDWR);
        return;
    }
    if (failure && failure->mode == FailureMode::Http500) {
        res.status = 500;
        res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
        return;
    }
    if (failure && failure->mode == FailureMode::XhtmlPage) {
        res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
                        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
                        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Sign in</title></head>"
                        "<body><p>Please sign in to use this network.</p></body></html>",
                        "application/xhtml+xml");
        return;
    }
    if (failure && failure->mode == FailureMode::OtherDocument) {
        res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                        "<ServiceStatusResponse xmlns=\"urn:ebay:apis:eBLBaseComponents\"><Ack>Success</Ack>"
                        "</ServiceStatusResponse>",
                        "text/xml");
        return;
    }
    if (failure && failure->mode == FailureMode::HtmlPage) {
        res.set_content("<html><body>Service Unavailable</body></html>", "text/html");
        return;
    }
    if (failure && failure->mode == FailureMode::EmptyBody) {
        res.set_content("", "text/xml");
        return;
    }
    Reply reply;
    // These modes skip answer(), so no responder runs. A body that is not XML yields an empty
    // root, which is treated as a non-legacy call.
    if (failure && (failure->mode == FailureMode::EbayError || failure->mode == FailureMode::DeepReply)) {
        pugi::xml_document doc;
        doc.load_buffer(recorded.body.data(), recorded.body.size());
        const pugi::xml_node root = doc.document_element();
        Call call{recorded, root, recorded.call_name, std::string_view(root.name()) == "request", {}};
        {
            std::lock_guard lock(mutex);
            call.timestamp = state.official_time.empty() ? present_time() : state.official_time;
        }
        if (failure->mode == FailureMode::EbayError) {
            reply.body = error_reply(call, failure->error_code, failure->short_message, failure->long_message);
        } else {
            // The reply is built around a plain marker, which is then replaced by the nesting.
            // Each level costs 7 bytes ("<a>" plus "</a>"), so the default depth of 100000 adds
            // 700000 bytes.
            const std::string mark = "DEEP-REPLY-MARK";
            reply.body = error_reply(call, failure->error_code, failure->short_message, mark);
            std::string nested;
            nested.reserve(size_t(failure->depth) * 7 + failure->long_message.size());
            for (int i = 0; i < failure->depth; ++i)
                nested += "<a>";
            nested += xml_escape(failure->long_message);
            for (int i = 0; i < failure->depth; ++i)
                nested += "</a>";
            reply.body.replace(reply.body.find(mark), mark.size(), nested);
        }
    } else if (failure && failure->mode == FailureMode::RepeatPage) {
        std::lock_guard lock(mutex);
        // With no earlier answer to this call, operator[] inserts and returns an empty body, still
        // with status 200.
        reply.body = last_answers[recorded.call_name];
    } else {
        reply = answer(recorded);
        std::lock_guard lock(mutex);
        // Only normal answers are remembered, so a later RepeatPage repeats the last real answer.
        last_answers[recorded.call_name] = reply.body;
    }
    // answer() has already run, so its changes to the state remain while its reply is thrown away.
    if (failure && failure->mode == FailureMode::Http500AfterWork) {
        res.status = 500;
        res.set_content("<html><body><h1>500 Internal Server Error</h1></body></html>", "text/html");
        return;
    }
    if (failure && failure->mode == FailureMode::MoreWithoutPageCount) {
        std::string& body = reply.body;
        // Only the first PaginationResult element is cut, and only the first false of each HasMore
        // tag is flipped.
        if (const auto from = body.find("<PaginationResult>"); from != std::string::npos) {
            const std::string end_tag = "</PaginationResult>";
            body.erase(from, body.find(end_tag, from) + end_tag.size() - from);
        }
        for (const std::string tag : {"HasMoreItems", "HasMoreTransactions"}) {
            const std::string said_no = "<" + tag + ">false</" + tag + ">";
            if (const auto at = body.find(said_no); at != std::string::npos)
                body.replace(at, said_no.size(), "<" + tag + ">true</" + tag + ">");
        }
    }

    res.status = reply.status;
    if (failure && failure->mode == FailureMode::TruncatedBody) {
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // The announced length is the whole body, but only the first half is sent: a 1001-byte
        // body sends 500 bytes. The false return ends the connection short.
        const size_t half = body->size() / 2;
        res.set_content_provider(body->size(), "text/xml", [body, half](size_t offset, size_t, httplib::DataSink& sink) {
            if (offset < half)
                sink.write(body->data() + offset, half - offset);
            return false;  // closes the connection before the announced length
        });
        return;
    }
    // Unlike TruncatedBody, the HTTP length matches what is sent; only the XML inside is cut.
    if (failure && failure->mode == FailureMode::CutXml)
        reply.body.resize(reply.body.size() / 2);
    res.set_content(reply.body, "text/xml");
}

// A GET whose path exactly matches a hosted picture gets its bytes, typed by extension with JPEG
// as the fallback. Every other request goes to signin_page, and a nullopt from it becomes a 404.
void FakeEbayServer::Impl::serve_page(const httplib::Request& req, httplib::Response& res)
{
    PageRequest page{req.method, req.path, {}, {}, req.get_header_value("Host")};
    for (const auto& [name, value] : req.params)
        page.query.emplace(name, value);
    if (req.method == "POST") {
        httplib::Params form;
        // httplib parses query strings itself, but a POST form is parsed here from the body.
        httplib::detail::parse_query_text(req.body, form);
        for (const auto& [name, value] : form)
            page.form.emplace(name, value);
    }
    std::optional<PageReply> reply;
    {
        std::lock_guard lock(mutex);
        // The pictures UploadSiteHostedPictures took, as eBay's picture service serves them.
        for (const auto& [path, bytes] : state.hosted_pictures)
            if (req.method == "GET" && req.path == path) {
                const std::string type = path.ends_with(".png") ? "image/png" : path.ends_with(".gif") ? "image/gif" : "image/jpeg";
                res.set_content(bytes, type);
                return;
            }
        reply = signin_page(page, state);
    }
    if (!reply) {
        res.status = 404;
        res.set_content("<html><head><title>Not Found</title></head><body>Not Found</body></html>", "text/html");
        return;
    }
    res.status = reply->status;
    if (!reply->location.empty())
        res.set_header("Location", reply->location);
    res.set_content(reply->body, "text/html; charset=utf-8");
}

// The call name comes from <Verb> in a legacy request; otherwise it is the root name with
// "Request" removed, so "GetItemRequest" gives "GetItem". A bare "Request" root leaves the name
// empty and gets error 5. The checks then run in order: schema, check_request, canned reply,
// responder. Responders run under mutex.
Reply FakeEbayServer::Impl::answer(const RecordedRequest& recorded)
{
    if (recorded.path != "/ws/api.dll")
        return {404, "<html><body>Not Found</body></html>"};

    pugi::xml_document doc;
    const bool parsed = bool(doc.load_buffer(recorded.body.data(), recorded.body.size()));
    const pugi::xml_node root = doc.document_element();
    const std::string_view root_name = root.name();
    Call call{recorded, root, {}, root_name == "request", {}};

    // From here to the end, including the responder, state is read and changed under the lock.
    std::lock_guard lock(mutex);
    call.timestamp = state.official_time.empty() ? present_time() : state.official_time;
    if (call.legacy)
        call.name = call.value("Verb");
    else if (root_name.size() > 7 && root_name.substr(root_name.size() - 7) == "Request")
        call.name = std::string(root_name.substr(0, root_name.size() - 7));
    if (!parsed || call.name.empty())
        return {200, error_reply(call, "5", "XML Parse error.", "The request is not an eBay API request document.")};
    // A Trading request must follow eBay's schema: names, order, codes, types.
    // UploadSiteHostedPictures is not in the schema: its XML part is checked
    // by hand against eBay's documentation, its credentials by the schema.
    if (!call.legacy)
        if (const auto problem = call.name == "UploadSiteHostedPictures" ? upload_request_problem(root) : schema_problem(recorded.body))
            return {200, error_reply(call, "5", "XML Parse error.", "XML Error Text: \"" + *problem + "\"")};

    if (std::optional<Reply> refused = check_request(call, state))
        return *refused;
    // A canned reply for the name wins over any responder, built-in or set.
    if (auto canned = state.canned_replies.find(call.name); canned != state.canned_replies.end())
        return {200, canned->second};
    auto responder = responders.find(call.name);
    if (responder == responders.end())
        return {200, error_reply(call, "2", "Unsupported API call.",
                                 "The API call \"" + call.name + "\" is invalid or not supported in this release.")};
    return responder->second(call, state);
}

FakeEbayServer::FakeEbayServer(State state, int port) : impl_(std::make_unique<Impl>(std::move(state)))
{
    // A client may keep its connection for many calls, as eBay allows.
    impl_->server.set_keep_alive_max_count(1000);
    impl_->server.Post(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); });
    // The sign-in pages a browser asks for.
    impl_->server.Get(".*", [impl = impl_.get()](const httplib::Request& req, httplib::Response& res) { impl->handle(req, res); });
    if (port == 0) {
        // bind_to_any_port returns the port it chose or a non-positive value, and a failed fixed
        // bind is marked -1; both lead to the throw below.
        impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
    } else if (impl_->server.bind_to_port("127.0.0.1", port)) {
        impl_->port = port;
    } else {
        impl_->port = -1;
    }
    if (impl_->port <= 0)
        throw std::runtime_error("the fake eBay server could not listen on 127.0.0.1:" + std::to_string(port));
    // Once a start, so a test log shows which runs were not checked.
    if (const auto off = schema_check_off())
        std::cerr << *off << std::endl;
    // listen_after_bind blocks on this thread. The spin below returns only once the server
    // accepts, so a test can connect right away.
    impl_->thread = std::thread([impl = impl_.get()] { impl->server.listen_after_bind(); });
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

FakeEbayServer::~FakeEbayServer()
{
    stop();
}

// Setting stopping under the lock, then notifying, ends every pause() and wait() before the
// listener is stopped and joined. A second call finds the thread already joined.
void FakeEbayServer::stop()
{
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->stopped.notify_all();
    impl_->server.stop();
    if (impl_->thread.joinable())
        impl_->thread.join();
}

void FakeEbayServer::wait()
{
    std::unique_lock lock(impl_->mutex);
    // Returns only after stop() has set stopping.
    impl_->stopped.wait(lock, [this] { return impl_->stopping; });
}

int FakeEbayServer::port() const
{
    return impl_->port;
}

std::string FakeEbayServer::web_host() const
{
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

std::string FakeEbayServer::endpoint() const
{
    return web_host() + "/ws/api.dll";
}

void FakeEbayServer::edit(const std::function<void(State&)>& change)
{
    std::lock_guard lock(impl_->mutex);
    change(impl_->state);
}

State FakeEbayServer::state() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->state;
}

void FakeEbayServer::add_token(const std::string& token)
{
    edit([&](State& s) { s.tokens.insert(token); });
}

void FakeEbayServer::add_items(const std::vector<ItemSpec>& items)
{
    std::vector<StoredItem> stored;
    // Items are converted outside the lock, and then appended in one edit.
    for (const ItemSpec& spec : items)
        stored.push_back(stored_item(item_xml(spec)));
    edit([&](State& s) { s.items.insert(s.items.end(), stored.begin(), stored.end()); });
}

void FakeEbayServer::fail(Failure failure)
{
    std::lock_guard lock(impl_->mutex);
    impl_->failures.push_back(std::move(failure));
}

void FakeEbayServer::clear_failures()
{
    std::lock_guard lock(impl_->mutex);
    impl_->failures.clear();
}

void FakeEbayServer::end_delays()
{
    {
        std::lock_guard lock(impl_->mutex);
        // Ends only the waits already under way; a pause() begun afterward snapshots the new count
        // and waits its full delay.
        ++impl_->delays_ended;
    }
    impl_->stopped.notify_all();
}

void FakeEbayServer::set_responder(const std::string& call_name, Responder responder)
{
    std::lock_guard lock(impl_->mutex);
    impl_->responders[call_name] = std::move(responder);
}

std::vector<RecordedRequest> FakeEbayServer::requests() const
{
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

// Exact, case-sensitive match on the X-EBAY-API-CALL-NAME header value.
std::vector<RecordedRequest> FakeEbayServer::requests_for(std::string_view call_name) const
{
    std::lock_guard lock(impl_->mutex);
    std::vector<RecordedRequest> out;
    for (const RecordedRequest& r : impl_->requests)
        if (r.call_name == call_name)
            out.push_back(r);
    return out;
}

void FakeEbayServer::clear_requests()
{
    std::lock_guard lock(impl_->mutex);
    impl_->requests.clear();
}

}
