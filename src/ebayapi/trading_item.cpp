/*
 * Turns one <Item> element of a Trading reply into a TradingItem, reading every member through the
 * reply_fields helpers from paths relative to that element. Amounts and counts that are present
 * but unreadable are noted in unreadable, while the two listing times go to unreadable_times. The
 * high bidder, the secondary category and the first shipping option are read only when their
 * element exists. Each of those sets its has_ flag at that point.
 */
#include "ebayapi/trading_item.h"

#include "ebayapi/reply_fields.h"

namespace gavelry::ebayapi {

TradingItem read_trading_item(pugi::xml_node item)
{
    TradingItem t;
    t.item_id = text_at(item, "ItemID");
    t.title = text_at(item, "Title");
    t.subtitle = text_at(item, "SubTitle");
    t.description = text_at(item, "Description");
    t.listing_type = text_at(item, "ListingType");
    t.site = text_at(item, "Site");
    t.start_time = time_at(item, "ListingDetails/StartTime", t.unreadable_times);
    t.end_time = time_at(item, "ListingDetails/EndTime", t.unreadable_times);
    t.listing_duration = text_at(item, "ListingDuration");
    t.uuid = text_at(item, "UUID");
    t.quantity = integer_at(item, "Quantity", t.unreadable);
    t.quantity_sold = integer_at(item, "SellingStatus/QuantitySold", t.unreadable);
    t.bid_count = integer_at(item, "SellingStatus/BidCount", t.unreadable);
    t.current_price = money_at(item, "SellingStatus/CurrentPrice", t.unreadable);
    t.start_price = money_at(item, "StartPrice", t.unreadable);
    t.buy_it_now_price = money_at(item, "BuyItNowPrice", t.unreadable);
    t.reserve_price = money_at(item, "ReservePrice", t.unreadable);
    // first_element_by_path gives an empty node, which tests false, when any step of the path is
    // missing; has_high_bidder then stays false and the bidder members stay nullopt.
    if (const pugi::xml_node bidder = item.first_element_by_path("SellingStatus/HighBidder")) {
        t.has_high_bidder = true;
        t.high_bidder_id = text_at(bidder, "UserID");
        t.high_bidder_email = text_at(bidder, "Email");
        t.high_bidder_feedback = number_at(bidder, "FeedbackScore");
    }
    t.category_id = text_at(item, "PrimaryCategory/CategoryID");
    t.category_name = text_at(item, "PrimaryCategory/CategoryName");
    if (const pugi::xml_node second = item.child("SecondaryCategory")) {
        t.has_second_category = true;
        t.second_category_id = text_at(second, "CategoryID");
        t.second_category_name = text_at(second, "CategoryName");
    }
    t.insurance_fee = money_at(item, "ShippingDetails/InsuranceFee", t.unreadable);
    // Only the first ShippingServiceOptions element is read; later options are never looked at.
    if (const pugi::xml_node option = item.first_element_by_path("ShippingDetails/ShippingServiceOptions")) {
        t.has_shipping_option = true;
        t.shipping_cost = money_at(option, "ShippingServiceCost", t.unreadable);
        t.shipping_additional_cost = money_at(option, "ShippingServiceAdditionalCost", t.unreadable);
    }
    return t;
}

}
