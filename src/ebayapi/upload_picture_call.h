#pragma once

#include "ebayapi/trading_call.h"

#include <QByteArray>
#include <QString>

namespace gavelry::ebayapi {

// UploadSiteHostedPictures: one picture per call, its file sent after the
// request; eBay answers with the address it now hosts the picture at, which
// a listing then names in PictureDetails/PictureURL.
class UploadSiteHostedPicturesCall : public TradingCall {
public:
    explicit UploadSiteHostedPicturesCall(const ApiContext& api);

    // The hosted picture's address (SiteHostedPictureDetails/FullURL).
    // Throws as TradingCall::execute; a reply without a usable address
    // throws net::TransportError (NotXml).
    QString Execute(const QString& picture_name, const QByteArray& data);
};

// The FullURL of an UploadSiteHostedPictures reply: an http or https address
// with a host. Throws net::TransportError (NotXml) when there is none.
QString uploaded_picture_url(const TradingReply& reply);

}
