#pragma once

#include "support/fake_ebay/fake_ebay_state.h"

#include <map>
#include <optional>
#include <string>

namespace gavelry::fake_ebay {

// A browser's request for one of the sign-in pages.
struct PageRequest {
    std::string method{};  // "GET" or "POST"
    std::string path{};
    std::multimap<std::string, std::string> query;  // decoded
    std::multimap<std::string, std::string> form;   // a POST's decoded form fields
    std::string host{};                             // the Host header, "127.0.0.1:8099"
};

struct PageReply {
    int status = 200;
    std::string body{};
    std::string location{};  // a redirect's target
};

// The paths of eBay's sign-in pages, as the program builds their addresses
// from its hosts, and of the accept and reject pages on the return host.
namespace signin_path {
inline constexpr const char* production = "/ws/eBayISAPI.dll";
inline constexpr const char* sandbox = "/aw-cgi/eBayISAPI.dll";
inline constexpr const char* accept = "/~gavelry/ebay/accept.htm";
inline constexpr const char* reject = "/~gavelry/ebay/reject.htm";
}

// eBay's sign-in as a browser meets it: the sign-in form for the program's
// RuName, and after a post with a known user id and password a redirect to
// the accept page on this server, whose address carries the user's token
// (ebaytkn), its expiry (tknexp) and the user id. A user without a token of
// the scenario gets a new one, which the API then accepts. Nothing for a
// path that is not one of these pages.
std::optional<PageReply> signin_page(const PageRequest& request, State& state);

}
