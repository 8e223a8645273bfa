/*
 * Sends legacy XML requests and checks what comes back. send refuses an account with no sign-in,
 * builds or reuses a mask of the call's secrets, writes lastrequest.xml masked and posts
 * request_string. It then reads the body through parse_xml_reply and read_legacy_reply before
 * writing the reply files; post does the same without reading the reply. Reading refuses malformed
 * XML, nesting at deepest_reply_level or deeper, and element or attribute names XML does not
 * allow, each as a NotXml transport error.
 */
#include "ebayapi/legacy_xml_api.h"

#include "core/app_context.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_request.h"
#include "ebayapi/xml_text.h"
#include "platform/cause/cause_words.h"

#include <algorithm>
#include <string_view>

namespace gavelry::ebayapi {

namespace {

// An XML 1.0 name in well-formed UTF-8. pugixml takes any byte above 127 in
// a name; a reader of the pages and files made from the reply would not.
bool is_xml_name(std::string_view name)
{
    // An empty name is never valid.
    if (name.empty())
        return false;
    // eBay's names are ASCII: those need no decoding.
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return is_xml_name_start(static_cast<unsigned char>(name.front())) &&
               std::all_of(name.begin(), name.end(), [](char c) { return is_xml_name_char(static_cast<unsigned char>(c)); });
    // Decoding and re-encoding must give back the same bytes; a difference means the name was not
    // well-formed UTF-8.
    const QString text = QString::fromUtf8(name.data(), qsizetype(name.size()));
    if (text.toUtf8() != QByteArrayView(name.data(), qsizetype(name.size())))
        return false;
    bool first = true;
    // Checks each code point; only the first must be a name-start character.
    for (const char32_t c : text.toUcs4()) {
        if (!(first ? is_xml_name_start(c) : is_xml_name_char(c)))
            return false;
        first = false;
    }
    return true;
}

// Stops at the first node below the limit or with a name XML does not
// allow; pugixml's traversal keeps its own stack, so this walk is safe at
// any depth.
class ReplyCheck final : public pugi::xml_tree_walker {
public:
    bool too_deep = false;
    std::string bad_name;

    bool for_each(pugi::xml_node& node) override
    {
        // too_deep is set again at each node, but it stays true once the walk stops here at or
        // beyond the limit.
        too_deep = depth() >= deepest_reply_level;
        if (too_deep)
            return false;
        // Text, comments and other non-element nodes carry no name to check.
        if (node.type() != pugi::node_element)
            return true;
        if (!is_xml_name(node.name()))
            bad_name = node.name();
        // The element's own name is checked first; an attribute's bad name is kept only when the
        // element's name passed.
        for (const pugi::xml_attribute a : node.attributes())
            if (bad_name.empty() && !is_xml_name(a.name()))
                bad_name = a.name();
        // Returning false stops the traversal at the first bad name.
        return bad_name.empty();
    }
};

}

QString not_ebays_reply(const QString& root_name)
{
    // The compare ignores case, so an "HTML" root also counts as a web page.
    return root_name.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0 ? cause::answer_is_web_page()
                                                                                : cause::answer_not_ebays();
}

std::unique_ptr<pugi::xml_document> parse_xml_reply(const QByteArray& body)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(body.constData(), size_t(body.size()));
    // A document that parses but has no root element also counts as not XML.
    if (!parsed || !document->document_element())
        // The parser's own words on what it met stay out of the box.
        throw net::TransportError(net::TransportFailure::NotXml, cause::answer_not_xml());
    ReplyCheck check;
    document->traverse(check);
    // The depth message names the limit, for example "more than 256 levels deep".
    if (check.too_deep)
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("The answer is nested more than %1 levels deep.").arg(deepest_reply_level));
    if (!check.bad_name.empty())
        throw net::TransportError(net::TransportFailure::NotXml, cause::answer_not_xml());
    return document;
}

LegacyReply read_legacy_reply(QByteArray body)
{
    LegacyReply reply;
    // Parsed before the body moves into reply.text; load_buffer copies the bytes, so the document
    // does not depend on body.
    reply.document = parse_xml_reply(body);
    reply.text = std::move(body);
    const pugi::xml_node root = reply.document->document_element();
    // Only the exact, case-sensitive root name "eBay" passes; an eBay error reply has that root
    // too.
    if (std::string_view(root.name()) != "eBay")
        throw net::TransportError(net::TransportFailure::NotXml, not_ebays_reply(QString::fromUtf8(root.name())));
    return reply;
}

LegacyXmlApi::LegacyXmlApi(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), http_(std::move(http))
{
}

AccountLogin LegacyXmlApi::login() const
{
    return current_login(ctx_, secrets_);
}

void LegacyXmlApi::keep_lastrequest_open()
{
    // Opened once; every later call reuses the same file until the object goes.
    if (!lastrequest_)
        lastrequest_.emplace(ctx_.folder_file(QStringLiteral("/lastrequest.xml")));
}

const SecretMask& LegacyXmlApi::mask_of(const ApiKeys& keys, const AccountLogin& login)
{
    // The mask is rebuilt only when the token, password or cert id change, so a run of calls for
    // one account builds it once.
    const QStringList secrets{login.token, login.password, keys.cert_id};
    if (!mask_ || secrets != mask_secrets_) {
        mask_.emplace();
        for (const QString& secret : secrets)
            mask_->add(secret);
        mask_secrets_ = secrets;
    }
    return *mask_;
}

QByteArray LegacyXmlApi::exchange(const ApiKeys& keys, const Post& post, const SecretMask& mask)
{
    if (post.write_lastrequest) {
        // A kept file takes the request; otherwise a new diagnostic file is written for this call.
        if (lastrequest_)
            lastrequest_->write(request_string, mask);
        else
            write_diagnostic_file(ctx_.folder_file(QStringLiteral("/lastrequest.xml")), request_string, mask);
    }
    // Only the body of the HTTP answer is returned.
    return http_.post(keys.server_url, legacy_headers(keys, post.call_name, post.site), request_string.toUtf8()).body;
}

void LegacyXmlApi::write_reply_files(const Post& post, const QByteArray& text, const SecretMask& mask)
{
    const QString reply = QString::fromUtf8(text);
    // Each file is written only when named; both get the same masked text.
    if (!post.reply_file.isEmpty())
        write_diagnostic_file(ctx_.folder_file(post.reply_file), reply, mask);
    if (!post.copy_reply_file.isEmpty())
        write_diagnostic_file(ctx_.folder_file(post.copy_reply_file), reply, mask);
}

void LegacyXmlApi::check_signed_in(const AccountLogin& login) const
{
    // With Use Auth a non-blank token is enough; without it a non-blank user id and a non-empty
    // password are both needed, and the password is not trimmed, so spaces count.
    const bool signed_in = ctx_.api_menu.use_Auth ? !login.token.trimmed().isEmpty()
                                                  : !login.userid.trimmed().isEmpty() && !login.password.isEmpty();
    if (!signed_in)
        throw NoTokenStored();
}

LegacyReply LegacyXmlApi::send(const ApiKeys& keys, const AccountLogin& login, const Post& post)
{
    // Checked before anything is written or sent, so NoTokenStored means no request went out.
    check_signed_in(login);
    const SecretMask& mask = mask_of(keys, login);
    // Reply files are written only after the reply reads as eBay's; a failed read throws before
    // them.
    LegacyReply reply = read_legacy_reply(exchange(keys, post, mask));
    write_reply_files(post, reply.text, mask);
    return reply;
}

QByteArray LegacyXmlApi::post(const ApiKeys& keys, const AccountLogin& login, const Post& post)
{
    check_signed_in(login);
    const SecretMask& mask = mask_of(keys, login);
    // Unlike send, the reply files are written whatever the body holds.
    QByteArray text = exchange(keys, post, mask);
    write_reply_files(post, text, mask);
    return text;
}

}
