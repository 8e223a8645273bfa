// The legacy XML API's reply reader and its error reader.
#include "ebayapi/ebay_errors.h"
#include "ebayapi/legacy_xml_api.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const auto document = ebayapi::parse_xml_reply(fuzz::bytes_of(data, size));
        ebayapi::first_error_element(*document);
        ebayapi::first_trading_error(*document);
    } catch (const net::TransportError&) {
    }
    return 0;
}
