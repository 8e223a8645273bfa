#pragma once

#include "ebayapi/account_login.h"
#include "ebayapi/api_keys.h"
#include "platform/net/http_client.h"

#include <QString>
#include <vector>

namespace gavelry::ebayapi {

// The legacy XML request: "<request>" with the credentials, the error and
// detail levels, the verb and the call's own elements. Every value is escaped.

// The credentials piece: the token, or (without "Use Auth") the user id and
// password; each element followed by line_end.
QString legacy_credentials(bool use_auth, const AccountLogin& login, QStringView line_end = {});
// "<SiteId>site</SiteId>"
QString site_element(const QString& site);
// The whole request; call_elements are already-built XML.
QString legacy_request(const QString& credentials, const QString& verb, const QString& call_elements);

// The eight eBay headers, in the order eBay's legacy API was sent them.
std::vector<net::HttpHeader> legacy_headers(const ApiKeys& keys, const QString& call_name, const QString& site);

}
