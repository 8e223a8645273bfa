#pragma once

#include "core/money.h"
#include "ebayapi/trading_item.h"

#include <QString>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::ebayapi {

// One sale as a Trading reply's <Transaction> gives it. As with items, every
// member is read afresh; absent or unreadable is nullopt.
struct TradingTransaction {
    // The transaction's own <Item>: the seller transactions call names the
    // listing here; the item transactions call gives it once for all.
    TradingItem item;
    std::optional<QString> transaction_id;
    std::optional<core::Money> transaction_price;
    std::optional<QString> transaction_currency;  // the price's currencyID ("EUR")
    std::optional<qint64> quantity_purchased;

    std::optional<QString> buyer_email;
    std::optional<QString> buyer_id;
    std::optional<double> buyer_feedback;
    std::optional<QString> buyer_site;  // eBay's site code
    std::optional<QString> ship_to_name;
    std::optional<QString> ship_to_street1;
    std::optional<QString> ship_to_street2;
    std::optional<QString> ship_to_city;
    std::optional<QString> ship_to_state;
    std::optional<QString> ship_to_postal_code;
    std::optional<QString> ship_to_country;

    std::optional<core::Money> insurance_fee;
    // The first shipping option's amounts.
    std::optional<core::Money> shipping_cost;
    std::optional<core::Money> shipping_additional_cost;

    std::optional<QString> last_time_modified;  // "YYYY-MM-DD HH:MM:SS", GMT
    std::optional<QString> checkout_status;
    std::optional<QString> complete_status;
    std::optional<QString> payment_method_used;
    std::optional<QString> ebay_payment_status;
    // The transaction's amounts and counts present whose text is no value in range, by path.
    QStringList unreadable;
};

TradingTransaction read_trading_transaction(pugi::xml_node transaction);

}
