#pragma once

#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"

#include <optional>

namespace gavelry::ebayapi {

// GetItem: one listing with its description.
class GetItemCall : public TradingCall {
public:
    explicit GetItemCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetItem")) {}

    struct Result {
        TradingReply reply;
        TradingItem item;
        // SellingStatus/ReserveMet is "true".
        bool reserve_met = false;
        std::optional<QString> location;
        // Seller/UserID and Seller/Email.
        std::optional<QString> seller_id;
        std::optional<QString> seller_email;
    };

    static QString elements(const QString& item_id);

    // Throws as TradingCall::execute.
    Result Execute(const QString& item_id);
};

}
