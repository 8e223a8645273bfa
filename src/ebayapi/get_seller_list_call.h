#pragma once

#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"

#include <QDateTime>
#include <vector>

namespace gavelry::ebayapi {

// GetSellerList: the seller's listings that started (or ended) inside a
// window, a page at a time.
class GetSellerListCall : public TradingCall {
public:
    explicit GetSellerListCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetSellerList")) {}

    struct Request {
        QDateTime from;
        QDateTime to;
        bool by_end_time = false;  // EndTimeFrom/To, else StartTimeFrom/To
        int page_number = 1;
        int entries_per_page = 200;
    };

    struct Result {
        TradingReply reply;
        std::vector<TradingItem> items;
        bool has_more_items = false;
        qint64 page_number = 0;
    };

    // The call's own elements for this request.
    static QString elements(const Request& request);

    // Throws as TradingCall::execute.
    Result Execute(const Request& request);
};

}
