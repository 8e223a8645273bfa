#include "ebayapi/legacy_xml_api.h"

#include "core/app_context.h"
#include "ebayapi/diagnostics.h"
#include "ebayapi/legacy_request.h"

namespace gavelry::ebayapi {

std::unique_ptr<pugi::xml_document> parse_xml_reply(const QByteArray& body)
{
    auto document = std::make_unique<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_buffer(body.constData(), size_t(body.size()));
    if (!parsed || !document->document_element())
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("The answer is not an XML document (%1 at byte %2).")
                                      .arg(QString::fromUtf8(parsed.description()))
                                      .arg(parsed.offset));
    return document;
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
    write_diagnostic_file(ctx_.folder_file(post.reply_file), reply, mask);
    if (!post.copy_reply_file.isEmpty())
        write_diagnostic_file(ctx_.folder_file(post.copy_reply_file), reply, mask);
}

LegacyReply LegacyXmlApi::send(const ApiKeys& keys, const AccountLogin& login, const Post& post)
{
    const SecretMask mask = login_mask(keys, login);
    LegacyReply reply;
    reply.text = exchange(keys, post, mask);
    reply.document = parse_xml_reply(reply.text);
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
