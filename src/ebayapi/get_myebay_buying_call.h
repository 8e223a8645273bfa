#pragma once

#include "core/money.h"
#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"

#include <array>
#include <optional>
#include <vector>

namespace gavelry::ebayapi {

// One entry of a buyer list: the listing and the buyer's own bidding on it.
// The won list's entry is its Transaction/Item; an entry without one has no
// item_id, like any entry whose ItemID is missing.
struct BuyingItem {
    TradingItem item;
    // BiddingDetails/QuantityWon and BiddingDetails/MaxBid.
    std::optional<qint64> quantity_won;
    std::optional<core::Money> max_bid;
    // Transaction/Item/BiddingDetails/MaxBid: what the bid list takes for an
    // item the buyer is not winning.
    std::optional<core::Money> transaction_max_bid;
};

// The buyer's four lists of My eBay. A list eBay did not send at all is
// nullopt; one it sent empty is an empty vector.
struct BuyingLists {
    std::optional<std::vector<BuyingItem>> watch;
    std::optional<std::vector<BuyingItem>> bid;
    std::optional<std::vector<BuyingItem>> lost;
    std::optional<std::vector<BuyingItem>> won;
    // The last reply read.
    TradingReply reply;
    int requests = 0;
};

// GetMyeBayBuying: the watch, bid, lost and won lists, every page of each.
class GetMyeBayBuyingCall : public TradingCall {
public:
    explicit GetMyeBayBuyingCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetMyeBayBuying")) {}

    enum List { Watch, Bid, Lost, Won };
    static constexpr int list_count = 4;
    static constexpr int entries_per_page = 200;

    // The page wanted of each list; 0 leaves the list out of the reply.
    using Pages = std::array<int, list_count>;
    static QString elements(const Pages& pages);

    // What one reply held of each list: the pages it says the list has and
    // the entries on this page (both 0 for a list the reply lacks).
    struct PageRead {
        Pages total_pages{};
        Pages entries{};
    };
    // Reads one reply's lists and adds their entries to `lists`.
    static PageRead read_page(const TradingReply& reply, BuyingLists& lists);

    // Asks for the first page of all four lists, then for the next page of
    // each list that has more, until every list is complete. Throws as
    // TradingCall::execute.
    BuyingLists Execute();
};

}
