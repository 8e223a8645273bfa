// The listing calls' replies: the envelope, then ItemID and the fees read
// as amounts, as VerifyAddItem, AddItem and RelistItem answer them.
#include "ebayapi/add_item_call.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (const char* call : {"VerifyAddItem", "AddItem", "RelistItem"}) {
        try {
            ebayapi::read_listing_reply(ebayapi::read_trading_reply(fuzz::bytes_of(data, size), QString::fromLatin1(call)));
        } catch (const net::TransportError&) {
            // Not eBay's reply, or a fee that is no amount: a lost connection to the user.
        }
    }
    return 0;
}
