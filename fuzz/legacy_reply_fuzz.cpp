// The legacy XML API's reply readers and its error reader.
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"

#include <cstring>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body = fuzz::bytes_of(data, size);
    try {
        const auto document = ebayapi::parse_xml_reply(body);
        ebayapi::first_error_element(*document);
        ebayapi::first_trading_error(*document);
    } catch (const net::TransportError&) {
    }
    try {
        const ebayapi::LegacyReply reply = ebayapi::read_legacy_reply(body);
        // Only eBay's own root gets through, with the text it was read from.
        if (!reply.document || std::strcmp(reply.document->document_element().name(), "eBay") != 0)
            fuzz::fail("a legacy reply without the eBay root was taken");
        if (reply.text != body)
            fuzz::fail("a legacy reply keeps other text than it was read from");
        ebayapi::first_error_element(*reply.document);
    } catch (const net::TransportError& e) {
        if (QString::fromUtf8(e.what()).isEmpty())
            fuzz::fail("a refused legacy reply has no reason");
    }
    return 0;
}
