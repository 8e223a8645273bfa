// The bulk results page built from an eBay reply and turned into HTML.
#include "ebayapi/legacy_xml_api.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"
#include "submit/bulk_results.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const ebayapi::LegacyReply reply = ebayapi::read_legacy_reply(fuzz::bytes_of(data, size));
        submit::BulkResultsPage page;
        page.add_reply(*reply.document, QStringLiteral("Title ]]> <b>"), size % 2 == 0);
        page.add_reply(*reply.document, QString(), false);
        page.html();
    } catch (const net::TransportError&) {
    } catch (const submit::BulkPageError&) {
    }
    return 0;
}
