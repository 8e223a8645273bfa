#pragma once

#include "support/fake_ebay/fake_ebay_state.h"

#include <pugixml.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gavelry::fake_ebay {

// One request as it arrived, for assertions.
struct RecordedRequest {
    std::string method{};
    std::string path{};
    std::string raw_head{};  // request line and headers exactly as sent
    std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
    // The body; of a multipart/form-data request, its XML part, with the
    // file that came after it in attachment.
    std::string body{};
    std::string attachment{};
    std::string attachment_name{};
    std::string call_name{};  // X-EBAY-API-CALL-NAME
    int remote_port = 0;      // the client's end of the connection it came on
    bool no_delay = false;    // TCP_NODELAY on the server's end of that connection

    // First header of that name (any case); empty when absent.
    std::string header(std::string_view name) const;
    // The eBay headers (X-EBAY-API-*) in the order sent.
    std::vector<std::pair<std::string, std::string>> ebay_headers() const;
    // Text of the first element the XPath finds in the body ("//PageNumber");
    // empty when none.
    std::string body_value(const char* xpath) const;
};

// The call being answered.
struct Call {
    const RecordedRequest& request;
    pugi::xml_node root;  // <request> or <NameRequest>
    std::string name{};
    bool legacy = false;  // <request><Verb> form
    std::string timestamp{};

    // Text at a path below the root ("Pagination/PageNumber"); empty when absent.
    std::string value(const char* path) const;
};

struct Reply {
    int status = 200;
    std::string body{};
};

using Responder = std::function<Reply(const Call&, State&)>;

enum class FailureMode {
    Http500,        // status 500 with an HTML page
    Http500AfterWork,  // status 500 with an HTML page once the call has done its work (eBay listed, the answer lost)
    TruncatedBody,  // the announced length is not delivered: the connection closes halfway
    Dropped,        // the connection closes with no answer at all, as a proxy that gave up
    CutXml,         // a complete HTTP answer whose XML stops halfway
    Delay,          // waits, then answers normally (any mode waits its `delay` first)
    EbayError,      // an eBay error reply in the call's own form
    XhtmlPage,      // status 200 with an XHTML page, as a proxy's sign-in page
    OtherDocument,  // status 200 with well-formed XML that is no reply of this call
    EmptyBody,      // status 200 with nothing in the body
    HtmlPage,       // status 200 with a plain HTML page, as a busy front end sends
    DeepReply,      // an eBay error reply whose LongMessage nests `depth` elements deep
    MoreWithoutPageCount,  // the normal answer without PaginationResult, saying there is more
    RepeatPage,     // the previous answer to this call once more
};

struct Failure {
    FailureMode mode = FailureMode::Http500;
    std::string call{};   // only this call; empty: any call
    int after = 0;      // let this many matching requests through first
    int times = 1;      // how many requests fail; -1: every one from then on
    std::chrono::milliseconds delay{0};
    int depth = 100000;  // DeepReply
    std::string error_code = "10007";
    std::string short_message = "Internal error to the application.";
    std::string long_message = "Internal error to the application.";
};

// A stand-in for eBay's XML API on 127.0.0.1 with a port of its own. It
// answers the legacy <request><Verb> calls and the Trading API calls from
// its State, checks the headers and the credentials as eBay does, and
// records every request. Runs on its own threads; every method is safe to
// call while requests are in flight.
class FakeEbayServer {
public:
    explicit FakeEbayServer(State state = {}, int port = 0);
    ~FakeEbayServer();
    FakeEbayServer(const FakeEbayServer&) = delete;
    FakeEbayServer& operator=(const FakeEbayServer&) = delete;

    int port() const;
    // "http://127.0.0.1:PORT/ws/api.dll"
    std::string endpoint() const;
    // "http://127.0.0.1:PORT": the host of the sign-in, accept and reject pages.
    std::string web_host() const;

    // Changes the state under the server's lock.
    void edit(const std::function<void(State&)>& change);
    State state() const;

    void add_token(const std::string& token);
    void add_items(const std::vector<ItemSpec>& items);

    void fail(Failure failure);
    void clear_failures();
    // Ends the waits of the failures under way at once: each answers as if
    // its delay had passed. A test sets a delay longer than it needs and ends
    // it once what it does meanwhile is done, whatever the machine's load.
    void end_delays();

    // Adds a call or replaces a built-in one.
    void set_responder(const std::string& call_name, Responder responder);

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requests_for(std::string_view call_name) const;
    void clear_requests();

    // Blocks until stop() or the object's end (the standalone program).
    void wait();
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Reply builders for responders.
std::string xml_escape(std::string_view text);
// "<name>escaped value</name>"
std::string element(std::string_view name, std::string_view value);
// <name currencyID="currency">value</name>
std::string amount_element(std::string_view name, std::string_view currency, std::string_view value);
// A successful reply in the call's form around the call's own elements.
std::string success_reply(const Call& call, std::string_view inner);
// An eBay error reply in the call's form.
std::string error_reply(const Call& call, std::string_view code, std::string_view short_message,
                        std::string_view long_message);

// eBay's error texts the server uses.
namespace errors {
inline constexpr std::string_view invalid_token_code = "931";
inline constexpr std::string_view invalid_token_short = "Auth token is invalid.";
inline constexpr std::string_view invalid_token_long = "Validation of the authentication token in API request failed.";
inline constexpr std::string_view no_login_code = "930";
inline constexpr std::string_view no_login_short = "No Password and no token.";
inline constexpr std::string_view no_login_long = "The request carries neither an authentication token nor a user id and password.";
}

}
