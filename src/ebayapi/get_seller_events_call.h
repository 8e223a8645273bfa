#pragma once

#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"

#include <QDateTime>
#include <vector>

namespace gavelry::ebayapi {

// GetSellerEvents: the seller's listings that changed inside a window, new
// ones included. eBay sends them in one reply.
class GetSellerEventsCall : public TradingCall {
public:
    explicit GetSellerEventsCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetSellerEvents")) {}

    struct Request {
        QDateTime mod_time_from;
        QDateTime mod_time_to;
    };

    struct Result {
        TradingReply reply;
        std::vector<TradingItem> items;
    };

    static QString elements(const Request& request);

    // Throws as TradingCall::execute.
    Result Execute(const Request& request);
};

}
