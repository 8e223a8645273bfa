// The buyer's My eBay lists: one reply's watch, bid, lost and won pages.
#include "ebayapi/get_myebay_buying_call.h"
#include "fuzz_support.h"
#include "platform/net/http_client.h"

#include <optional>
#include <vector>

using namespace gavelry;
using ebayapi::GetMyeBayBuyingCall;

namespace {

// An absent list counts as zero entries, so it matches a reported count of zero.
size_t entries_in(const std::optional<std::vector<ebayapi::BuyingItem>>& list)
{
    return list ? list->size() : 0;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ebayapi::TradingReply reply;
    // A reply that read_trading_reply refuses ends the run without failure; only readable replies
    // reach the page reader.
    try {
        reply = ebayapi::read_trading_reply(fuzz::bytes_of(data, size), QStringLiteral("GetMyeBayBuying"));
    } catch (const net::TransportError&) {
        return 0;
    }
    ebayapi::BuyingLists lists;
    // Two pages in a row: the second adds to the lists the first began.
    const GetMyeBayBuyingCall::PageRead first = GetMyeBayBuyingCall::read_page(reply, lists);
    // Both reads add to the same lists, so each kept list must hold twice the per-page count, e.g.
    // 3 watch entries read twice leave 6 kept.
    const GetMyeBayBuyingCall::PageRead second = GetMyeBayBuyingCall::read_page(reply, lists);
    // kept and containers follow the order of the PageRead arrays (watch, bid, lost, won);
    // changing one order without the others breaks every check below.
    const std::optional<std::vector<ebayapi::BuyingItem>>* kept[] = {&lists.watch, &lists.bid, &lists.lost, &lists.won};
    static const char* const containers[] = {"WatchList", "BidList", "LostList", "WonList"};
    for (size_t i = 0; i < size_t(GetMyeBayBuyingCall::list_count); ++i) {
        if (first.entries[i] != second.entries[i] || first.total_pages[i] != second.total_pages[i])
            fuzz::fail("the same reply read twice gives different pages");
        if (first.entries[i] < 0 || first.total_pages[i] < 0)
            fuzz::fail("a list has a negative count");
        if (entries_in(*kept[i]) != size_t(first.entries[i]) * 2)
            fuzz::fail("the entries kept differ from the entries counted");
        // A list is kept exactly when its container element is under the reply's root, even an
        // empty one.
        if (kept[i]->has_value() != bool(reply.root().child(containers[i])))
            fuzz::fail("a list is kept that the reply did not send, or lost that it did");
    }
    return 0;
}
