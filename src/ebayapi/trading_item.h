#pragma once

#include "core/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::ebayapi {

// A listing as a Trading reply's <Item> gives it. Every member is read
// afresh from its own element; one that is absent or does not convert is
// nullopt, so nothing of the previous item carries over.
struct TradingItem {
    std::optional<QString> item_id;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    std::optional<QString> listing_type;   // eBay's name ("Chinese")
    std::optional<QString> site;           // eBay's site code ("US")
    std::optional<QString> start_time;     // "YYYY-MM-DD HH:MM:SS" as eBay gives it (GMT)
    std::optional<QString> end_time;
    // ListingDuration as eBay names it ("Days_7", "GTC").
    std::optional<QString> listing_duration;
    // The UUID the listing was sent with, which names it before its number is known.
    std::optional<QString> uuid;
    std::optional<qint64> quantity;
    std::optional<qint64> quantity_sold;
    std::optional<qint64> bid_count;
    std::optional<core::Money> current_price;
    std::optional<core::Money> start_price;
    std::optional<core::Money> buy_it_now_price;
    std::optional<core::Money> reserve_price;
    // The high bidder's elements; all absent when there is none.
    bool has_high_bidder = false;
    std::optional<QString> high_bidder_id;
    std::optional<QString> high_bidder_email;
    std::optional<double> high_bidder_feedback;
    std::optional<QString> category_id;
    std::optional<QString> category_name;
    bool has_second_category = false;
    std::optional<QString> second_category_id;
    std::optional<QString> second_category_name;
    std::optional<core::Money> insurance_fee;
    // The first shipping option's cost and additional cost; the option itself
    // may be missing.
    bool has_shipping_option = false;
    std::optional<core::Money> shipping_cost;
    std::optional<core::Money> shipping_additional_cost;
    // The amounts and counts present whose text is no value in range, by path.
    QStringList unreadable;
    // The same for the start and end times.
    QStringList unreadable_times;
};

TradingItem read_trading_item(pugi::xml_node item);

}
