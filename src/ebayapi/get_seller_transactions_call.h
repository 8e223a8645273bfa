#pragma once

#include "ebayapi/trading_call.h"
#include "ebayapi/trading_item.h"
#include "ebayapi/trading_transaction.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace gavelry::ebayapi {

// A page of sales: the seller transactions call and the item transactions
// call answer in this one shape.
struct TransactionsPage {
    TradingReply reply;
    std::vector<TradingTransaction> transactions;
    // The item transactions call gives the listing once, beside its sales.
    std::optional<TradingItem> item;
    bool has_more_transactions = false;
    qint64 page_number = 0;
};

// GetSellerTransactions: the account's sales that changed inside a window,
// a page at a time.
class GetSellerTransactionsCall : public TradingCall {
public:
    explicit GetSellerTransactionsCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetSellerTransactions")) {}

    struct Request {
        QDateTime mod_time_from;
        QDateTime mod_time_to;
        int page_number = 1;
        int entries_per_page = 200;
    };

    static QString elements(const Request& request);

    // Throws as TradingCall::execute.
    TransactionsPage Execute(const Request& request);
};

// GetItemTransactions: one listing's sales that changed inside a window.
class GetItemTransactionsCall : public TradingCall {
public:
    explicit GetItemTransactionsCall(const ApiContext& api) : TradingCall(api, QStringLiteral("GetItemTransactions")) {}

    struct Request {
        QString item_id;
        QDateTime mod_time_from;
        QDateTime mod_time_to;
        int page_number = 1;
        int entries_per_page = 200;
    };

    static QString elements(const Request& request);

    TransactionsPage Execute(const Request& request);
};

// Reads a reply of either call.
TransactionsPage read_transactions_page(TradingReply reply, int requested_page);

}
