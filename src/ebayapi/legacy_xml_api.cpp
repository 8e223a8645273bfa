#include "ebayapi/legacy_xml_api.h"

#include "core/app_context.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/legacy_request.h"

#include <string_view>

namespace gavelry::ebayapi {

namespace {

// Stops at the first node below the limit; pugixml's traversal keeps its
// own stack, so this walk is safe at any depth.
class DepthCheck final : public pugi::xml_tree_walker {
public:
    bool too_deep = false;

    bool for_each(pugi::xml_node&) override
    {
        too_deep = depth() >= deepest_reply_level;
        return !too_deep;
    }
};

}

std::unique_ptr<pugi::xml_document> parse_xml_reply(const QByteArray& body)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(body.constData(), size_t(body.size()));
    if (!parsed || !document->document_element())
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("The answer is not an XML document (%1 at byte %2).")
                                      .arg(QString::fromUtf8(parsed.description()))
                                      .arg(parsed.offset));
    DepthCheck depth;
    document->traverse(depth);
    if (depth.too_deep)
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("The answer is nested more than %1 levels deep.").arg(deepest_reply_level));
    return document;
}

LegacyReply read_legacy_reply(QByteArray body)
{
    LegacyReply reply;
    reply.document = parse_xml_reply(body);
    reply.text = std::move(body);
    const pugi::xml_node root = reply.document->document_element();
    if (std::string_view(root.name()) != "eBay")
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("The answer is not eBay's reply (its root element is <%1>).")
                                      .arg(QString::fromUtf8(root.name()).left(64)));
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

namespace {

SecretMask login_mask(const ApiKeys& keys, const AccountLogin& login)
{
    SecretMask mask;
    mask.add(login.token);
    mask.add(login.password);
    mask.add(keys.cert_id);
    return mask;
}

}

QByteArray LegacyXmlApi::exchange(const ApiKeys& keys, const Post& post, const SecretMask& mask)
{
    if (post.write_lastrequest)
        write_diagnostic_file(ctx_.folder_file(QStringLiteral("/lastrequest.xml")), request_string, mask);
    return http_.post(keys.server_url, legacy_headers(keys, post.call_name, post.site), request_string.toUtf8()).body;
}

void LegacyXmlApi::write_reply_files(const Post& post, const QByteArray& text, const SecretMask& mask)
{
    const QString reply = QString::fromUtf8(text);
    if (!post.reply_file.isEmpty())
        write_diagnostic_file(ctx_.folder_file(post.reply_file), reply, mask);
    if (!post.copy_reply_file.isEmpty())
        write_diagnostic_file(ctx_.folder_file(post.copy_reply_file), reply, mask);
}

LegacyReply LegacyXmlApi::send(const ApiKeys& keys, const AccountLogin& login, const Post& post)
{
    const SecretMask mask = login_mask(keys, login);
    LegacyReply reply = read_legacy_reply(exchange(keys, post, mask));
    write_reply_files(post, reply.text, mask);
    return reply;
}

QByteArray LegacyXmlApi::post(const ApiKeys& keys, const AccountLogin& login, const Post& post)
{
    const SecretMask mask = login_mask(keys, login);
    QByteArray text = exchange(keys, post, mask);
    write_reply_files(post, text, mask);
    return text;
}

}
