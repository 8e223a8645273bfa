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

// The longest picture address a listing takes.
inline constexpr qsizetype longest_picture_url = 500;

// The FullURL of an UploadSiteHostedPictures reply: an https address with a
// host and no user name or password (http only to this computer), of at most
// longest_picture_url characters. Throws net::TransportError (NotXml) when
// there is none.
QString uploaded_picture_url(const TradingReply& reply);

}
