#pragma once

#include "platform/net/http_client.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>
#include <vector>

namespace gavelry::core {
class AppContext;
class Prompter;
}

namespace gavelry::ebayapi {

// One child node of eBay's Error element, by node name ("#text" for loose
// text) and its whole text.
struct ErrorPart {
    QString name;
    QString text;
};
using ErrorElement = std::vector<ErrorPart>;

// The first "Error" element anywhere in the reply, its children in order;
// nullopt when the reply holds none.
std::optional<ErrorElement> first_error_element(const pugi::xml_document& reply);
// A Trading API reply's first error (an "Errors" element that is not a
// warning) in the same shape: ErrorCode as "Code", ShortMessage, LongMessage.
std::optional<ErrorElement> first_trading_error(const pugi::xml_document& reply);

enum class ErrorBoxForm {
    Utility,  // SetReturnURL and the other utility calls
    Import,   // the imports: sets ebay_error_flag, a missing login gets "Login Required"
};

// eBay's own words on a refusal: its long message, else its short one.
QString ebay_message(const ErrorElement& error);
// eBay's refusal, one way on every road: titled "Error " and eBay's error
// code, "eBay refused the call." and eBay's own message below it.
void ebay_refusal_box(core::Prompter& prompter, const ErrorElement& error);
// eBay's refusal on a road of the program's calls: its one box (the import
// form tells a missing login as such), and codes 930, 35 and 931 (and any
// part it does not know) request the sign-in page; then the browser page
// is brought forward.
void ebay_error_msgbox(core::AppContext& ctx, const ErrorElement& error, ErrorBoxForm form);

// The connection message; a known cause (HTTP status, time-out, a reply
// that is not eBay's) goes on a line of its own below it.
void resource_error(core::Prompter& prompter, const QString& cause = {});
// "A server answered, but not with eBay's reply."
QString server_answered_text();
// A call that got no usable answer: the connection message when no server
// answered; one that did (a failure status, a web page) is said as such, the
// cause on the line below.
void no_usable_answer(core::Prompter& prompter, const QString& cause, bool server_answered);
// The missing-login message.
void login_msgbox(core::Prompter& prompter);

// A call that got no usable answer: the connection message (when no server
// answered), then what went wrong, naming the call.
void report_transport_failure(core::AppContext& ctx, const QString& call_name, const net::TransportError& failure);

}
