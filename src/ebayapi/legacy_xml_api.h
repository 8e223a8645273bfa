#pragma once

#include "ebayapi/account_login.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/diagnostics.h"
#include "platform/net/http_client.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::ebayapi {

// A reply that arrived whole and is well-formed XML (an eBay error reply
// included).
struct LegacyReply {
    QByteArray text;
    std::unique_ptr<pugi::xml_document> document;
};

// How deep a reply's elements may nest. eBay's own go a handful of levels
// down; anything far deeper is no reply of eBay's, and refusing it keeps
// every walk of a reply clear of the stack's end.
inline constexpr int deepest_reply_level = 256;

// Reads a reply body as an XML document. A body that is not one, or one
// nested deeper than deepest_reply_level, is a transport failure: throws
// net::TransportError (NotXml).
std::unique_ptr<pugi::xml_document> parse_xml_reply(const QByteArray& body);

// Why a well-formed answer with this root element is no reply of eBay's, in
// the program's words: a web page says so; the element's name stays out.
QString not_ebays_reply(const QString& root_name);

// A legacy reply: an XML document whose root is eBay's "eBay" element (an
// error reply included). Anything else (a web page with status 200, another
// document, an empty body) throws net::TransportError (NotXml).
LegacyReply read_legacy_reply(QByteArray body);

// Sends a legacy XML request to the chosen endpoint and keeps the two
// diagnostic files beside the book. Callers build request_string with the
// pieces of legacy_request.h; GetAccount and the bulk listing build their own
// bodies the same way and send them here.
class LegacyXmlApi {
public:
    LegacyXmlApi(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http = {});

    struct Post {
        QString call_name;          // the verb; also X-EBAY-API-CALL-NAME
        QString site;               // X-EBAY-API-SITEID, the same site as the body
        QString reply_file;         // "/access_rules.xml": beside the book; empty: the caller writes it
        bool write_lastrequest = true;
        QString copy_reply_file{};  // a second file with the same reply, or empty
    };

    AccountLogin login() const;

    // For a run of calls (the bulk listing): lastrequest.xml is written
    // through one DiagnosticFile kept until this object goes.
    void keep_lastrequest_open();

    // Writes lastrequest.xml, posts request_string with the eight headers and
    // writes the reply file; both files masked. Throws
    // net::TransportError (no answer, HTTP status, cut or not XML),
    // DiagnosticFileError, and NoTokenStored (nothing sent) when the account
    // has no sign-in for "Use Auth" to send.
    LegacyReply send(const ApiKeys& keys, const AccountLogin& login, const Post& post);
    // The same without reading the reply: the body as it came (the reply
    // files hold it whether or not it is XML). Throws net::TransportError
    // (no answer, HTTP status, cut) and DiagnosticFileError.
    QByteArray post(const ApiKeys& keys, const AccountLogin& login, const Post& post);

    // The request being built and, after a call, the last one sent. It holds
    // the credentials: it never goes to a log or a message.
    QString request_string;

    core::AppContext& context() { return ctx_; }

private:
    void check_signed_in(const AccountLogin& login) const;
    // Writes lastrequest.xml and posts request_string; the answer's body.
    QByteArray exchange(const ApiKeys& keys, const Post& post, const SecretMask& mask);
    void write_reply_files(const Post& post, const QByteArray& text, const SecretMask& mask);

    const SecretMask& mask_of(const ApiKeys& keys, const AccountLogin& login);

    core::AppContext& ctx_;
    const CredentialSource& secrets_;
    net::HttpClient http_;
    std::optional<DiagnosticFile> lastrequest_;
    // The mask of the last call's secrets: the same for every call of a run.
    std::optional<SecretMask> mask_;
    QStringList mask_secrets_;
};

}
