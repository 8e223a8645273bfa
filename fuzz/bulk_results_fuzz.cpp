// The bulk results page built from an eBay reply and turned into HTML:
// whatever a readable reply and a title hold, the page is made.
#include "ebayapi/legacy_xml_api.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"
#include "submit/bulk_results.h"
#include "submit/listed_uuid.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzz::bytes_of(data, size);
    std::optional<ebayapi::LegacyReply> reply;
    try {
        reply = ebayapi::read_legacy_reply(bytes);
    } catch (const net::TransportError&) {
        return 0;
    }
    submit::is_duplicate_uuid_refusal(*reply->document);
    submit::item_named_in_refusal(*reply->document);
    submit::BulkResultsPage page;
    // A title as the book may hold it: markup, a section end, control characters.
    page.add_reply(*reply->document, QStringLiteral("Title ]]> <b>\x01\x1f") + QString::fromLatin1(bytes.left(16)),
                   size % 2 == 0);
    page.add_reply(*reply->document, QString(), false);
    page.add_failure(QString::fromUtf8(bytes.left(40)), QString::fromUtf8(bytes.right(40)));
    try {
        page.html();
    } catch (const submit::BulkPageError& e) {
        fuzz::fail(e.what());
    }
    return 0;
}
