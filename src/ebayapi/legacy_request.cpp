/*
 * Assembles the pieces of a legacy XML request: the credentials, the site element, the whole
 * "<request>" body and the eight HTTP headers. Each body value goes through xml_element, and the
 * header values are sent as UTF-8 bytes.
 */
#include "ebayapi/legacy_request.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString legacy_credentials(bool use_auth, const AccountLogin& login, QStringView line_end)
{
    const QString end = line_end.toString();
    // With auth on only the token is sent; otherwise the user id and the password go. Each element
    // is followed by line_end, which adds nothing by default.
    if (use_auth)
        return xml_element(u"RequestToken", login.token) + end;
    return xml_element(u"RequestUserId", login.userid) + end + xml_element(u"RequestPassword", login.password) + end;
}

QString site_element(const QString& site)
{
    return xml_element(u"SiteId", site);
}

QString legacy_request(const QString& credentials, const QString& verb, const QString& call_elements)
{
    // Error level 1 and detail level 0 are fixed for every request; the credentials come first and
    // the call's elements last.
    return QStringLiteral("<?xml version='1.0' encoding='utf-8'?><request>") + credentials +
           QStringLiteral("<ErrorLevel>1</ErrorLevel><DetailLevel>0</DetailLevel>") + xml_element(u"Verb", verb) +
           call_elements + QStringLiteral("</request>");
}

std::vector<net::HttpHeader> legacy_headers(const ApiKeys& keys, const QString& call_name, const QString& site)
{
    // The detail-level header is always "0", matching the DetailLevel the body sends.
    return {
        {"X-EBAY-API-COMPATIBILITY-LEVEL", keys.compat_level.toUtf8()},
        {"X-EBAY-API-SESSION-CERTIFICATE", keys.key_triple.toUtf8()},
        {"X-EBAY-API-DEV-NAME", keys.dev_id.toUtf8()},
        {"X-EBAY-API-APP-NAME", keys.app_id.toUtf8()},
        {"X-EBAY-API-CERT-NAME", keys.cert_id.toUtf8()},
        {"X-EBAY-API-CALL-NAME", call_name.toUtf8()},
        {"X-EBAY-API-SITEID", site.toUtf8()},
        {"X-EBAY-API-DETAIL-LEVEL", "0"},
    };
}

}
