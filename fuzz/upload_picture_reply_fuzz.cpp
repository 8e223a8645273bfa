// The UploadSiteHostedPictures reply reader: the picture address a listing
// then names must be a short https address (http only to this computer)
// without user name, or nothing at all.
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
        const QString text = ebayapi::uploaded_picture_url(reply);
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !net::HttpClient::url_allowed(url))
            fuzz::fail("a picture address that is no web address");
        if (!url.userInfo().isEmpty() || text.size() > ebayapi::longest_picture_url)
            fuzz::fail("a picture address with a user name or too long");
    } catch (const net::TransportError&) {
        // Not eBay's reply, or no address: the upload fails and nothing is listed.
    }
    return 0;
}
