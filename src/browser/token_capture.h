#pragma once

#include <QString>
#include <optional>

namespace gavelry::browser {

struct CapturedToken {
    QString token;
    // As eBay wrote it, up to its first "+" (the date without the time).
    QString expiry;
};

// The token and its expiry from the address under which the browser reached
// eBay's accept page. Nothing unless the address is https (or http to this
// machine, where the offline stand-in serves the page), on exactly the
// configured accept page (host, port and path) and carries a non-empty
// "ebaytkn": a page elsewhere that names the same parameters never replaces
// the account's token.
std::optional<CapturedToken> token_from_accept_address(const QString& address, const QString& accept_page);

}
