#pragma once

#include "platform/net/http_client.h"

#include <QString>
#include <optional>
#include <stdexcept>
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

// A call that needs the account's sign-in when none is stored: it is not
// sent, as eBay could only refuse it.
class NoTokenStored : public std::runtime_error {
public:
    NoTokenStored();
};
// The sign-in asked for before any call: "Login Required", then the sign-in page.
void ask_for_signin(core::AppContext& ctx);

// A call whose request reached no server (no connection, no name, no
// encrypted connection): nothing was sent.
bool nothing_sent(net::TransportFailure kind);
// "A server answered, but not with eBay's reply."
QString server_answered_text();
// The line a lost answer of a call that asks eBay to do something adds.
QString ebay_may_have_done_it();
// A call that got no usable answer, in the program's words, one way on every
// road: what happened (the call did not reach eBay, a server answered with
// something else, no answer came), the cause below it, and, for a call that
// `sends` (list, relist, post feedback) and may have reached eBay, that eBay
// may have done it.
QString no_answer_text(net::TransportFailure kind, const QString& cause, bool sends);
// The same in its one box, titled "eBay Call Failed".
void no_answer_box(core::Prompter& prompter, net::TransportFailure kind, const QString& cause, bool sends);
// The missing-login message.
void login_msgbox(core::Prompter& prompter);

}
