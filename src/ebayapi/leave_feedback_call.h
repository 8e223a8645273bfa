#pragma once

#include "ebayapi/trading_call.h"

#include <QString>
#include <optional>

namespace gavelry::ebayapi {

// LeaveFeedback: a rating with a comment for the other side of a sale.
class LeaveFeedbackCall : public TradingCall {
public:
    explicit LeaveFeedbackCall(const ApiContext& api) : TradingCall(api, QStringLiteral("LeaveFeedback")) {}

    struct Request {
        QString item_id;
        QString target_user;
        // Sent only when the sale's id is known.
        std::optional<QString> transaction_id;
        QString comment_type;  // "Positive", "Negative" or "Neutral"
        QString comment_text;
    };

    static QString elements(const Request& request);

    // Returns eBay's FeedbackID.
    QString Execute(const Request& request);
};

}
