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
    const QString scheme = url.scheme().toLower();
    if (text.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        throw net::TransportError(net::TransportFailure::NotXml,
                                  QStringLiteral("eBay's UploadSiteHostedPictures reply gave no picture address."));
    return text;
}

}
