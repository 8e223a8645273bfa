// The UploadSiteHostedPictures reply reader: the picture address a listing
// then names must be a web address or nothing at all.
#include "ebayapi/trading_call.h"
#include "ebayapi/upload_picture_call.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"

#include <QUrl>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const ebayapi::TradingReply reply =
            ebayapi::read_trading_reply(fuzz::bytes_of(data, size), QStringLiteral("UploadSiteHostedPictures"));
        const QUrl url(ebayapi::uploaded_picture_url(reply), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || (url.scheme().toLower() != QLatin1String("http") &&
                                                       url.scheme().toLower() != QLatin1String("https")))
            fuzz::fail("a picture address that is no web address");
    } catch (const net::TransportError&) {
        // Not eBay's reply, or no address: the upload fails and nothing is listed.
    }
    return 0;
}
