#include "ebayapi/upload_picture_call.h"

#include "ebayapi/xml_text.h"
#include "platform/net/http_client.h"

#include <QUrl>

namespace gavelry::ebayapi {

UploadSiteHostedPicturesCall::UploadSiteHostedPicturesCall(const ApiContext& api)
    : TradingCall(api, QStringLiteral("UploadSiteHostedPictures"))
{
}

QString UploadSiteHostedPicturesCall::Execute(const QString& picture_name, const QByteArray& data)
{
    // eBay's name field holds at most 100 characters.
    return uploaded_picture_url(execute_with_attachment(xml_element(u"PictureName", picture_name.left(100)), {picture_name, data}));
}

QString uploaded_picture_url(const TradingReply& reply)
{
    const QString text = QString::fromUtf8(reply.root().child("SiteHostedPictureDetails").child("FullURL").text().get()).trimmed();
    const QUrl url(text, QUrl::StrictMode);
    // The address goes into the listing as it is: eBay's own, over https
    // (plain http only from a server on this computer, as for every call).
    if (text.isEmpty() || text.size() > longest_picture_url || !net::HttpClient::url_allowed(url) || !url.userInfo().isEmpty())
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("eBay's UploadSiteHostedPictures reply gave no picture address."));
    return text;
}

}
