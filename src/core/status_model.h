#pragma once

#include <QLatin1String>

// Texts the program stores in ordinary fields and tests elsewhere: they are
// written and compared exactly.
namespace gavelry::core::stored_text {

inline constexpr QLatin1String no_bids{"No Bids"};
inline constexpr QLatin1String zero_dutch_bids{"0 Dutch Bids"};
inline constexpr QLatin1String dutch_bids_suffix{" Dutch Bids"};
inline constexpr QLatin1String zero_store_fixed_price{"0 Store Fixed Price"};
inline constexpr QLatin1String zero_store_sales{"0 Store Sales"};
inline constexpr QLatin1String store_sales_suffix{" Store Sales"};
inline constexpr QLatin1String zero_fixed_price_sales{"0 Fixed Price Sales"};
inline constexpr QLatin1String fixed_price_sales_suffix{" Fixed Price Sales"};
inline constexpr QLatin1String reserve_not_met{"Reserve not met"};
inline constexpr QLatin1String copied_to_comments_start{"------Copied to Comments "};
inline constexpr QLatin1String copied_to_comments_close{"------"};
inline constexpr QLatin1String copied_to_comments_end{"------End copy to Comments------"};
inline constexpr QLatin1String not_winning{"Not Winning"};
inline constexpr QLatin1String get_details_for_high_bidder{"Use GET DETAILS for high bidder"};
inline constexpr QLatin1String get_details_for_seller{"Use GET DETAILS for Seller"};

// The no-sale results that mark an ended listing's transaction as complete.
inline constexpr QLatin1String no_sale_results[] = {
    no_bids, zero_dutch_bids, zero_fixed_price_sales, zero_store_sales, zero_store_fixed_price,
};

// Status log phrases, each followed by the date.
inline constexpr QLatin1String log_winning_bidder{"Winning Bidder Letter mailed - "};
inline constexpr QLatin1String log_payment_received{"Payment received letter mailed - "};
inline constexpr QLatin1String log_payment_sent{"Payment Sent Letter mailed - "};
inline constexpr QLatin1String log_goods_sent{"Goods sent letter mailed - "};
inline constexpr QLatin1String log_goods_arrived{"Goods Arrived Letter mailed - "};
inline constexpr QLatin1String log_request_feedback{"Request feedback letter mailed - "};
inline constexpr QLatin1String log_undefined_status{"Undefined Status Letter sent "};
inline constexpr QLatin1String log_positive_feedback{"Posted Positive Feedback "};
inline constexpr QLatin1String log_negative_feedback{"Posted Negative Feedback "};
inline constexpr QLatin1String log_neutral_feedback{"Posted Neutral Feedback "};
inline constexpr QLatin1String log_checkout_status{"Ebay Checkout Status: "};
inline constexpr QLatin1String log_checkout_payment_status{"Ebay Checkout Payment Status: "};

// The account row of a book that has not been set up yet.
inline constexpr QLatin1String no_userid_set{"No Userid Set"};

}
