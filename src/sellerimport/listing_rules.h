#pragma once

#include "core/money.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace gavelry::sellerimport {

// The texts stored in Id and Email of a listing that sold nothing, or that
// counts its sales; purges, letters, reports and the fee import test them.
namespace no_sale {
inline constexpr auto no_bids = "No Bids";
inline constexpr auto dutch_bids = " Dutch Bids";
inline constexpr auto store_sales = " Store Sales";
inline constexpr auto fixed_price_sales = " Fixed Price Sales";
}

// "No Bids", "0 Dutch Bids", "0 Fixed Price Sales", "0 Store Sales" or
// "0 Store Fixed Price": the listing ended without a sale.
bool says_nothing_sold(const QString& buyer_id);

// The values of one listing that the listing-type rules read and change.
struct ListingValues {
    QString listing_type;        // the program's code: "1", "2", "6", "7", "8", "9", ...
    qint64 quantity_sold = 0;
    qint64 bid_count = 0;
    qint64 quantity = 0;         // listed
    // The price as read; nullopt when it could not be read (a rule that sets
    // it makes it known).
    std::optional<core::Money> price;
    QString buyer_id;            // the high bidder's, or empty
    QString buyer_email;
    bool buyer_set = false;      // a rule put its text in buyer_id and buyer_email
    qint64 quantity_left = 0;    // starts as the listed quantity
    bool completed = false;      // the rules found the listing sold out
    bool out_of_range = false;   // a value eBay gave, or a total of them, was beyond the range and is left out
};

// The no-sale texts, the price and the sold-out test by listing type:
// "1" auction, "7" store, "9" fixed price, "2" Dutch, "8" personal offer,
// "6" store fixed price; any other code changes nothing. Sets quantity_left
// from quantity first.
void apply_listing_type_rules(ListingValues& values);

// Charges the seller entered, as opposed to those an import wrote: an import
// writes the row's shipping plus insurance, so charges that are 0 or equal
// that sum are the import's and follow the amounts; others are the seller's
// and stay.
bool charges_entered_by_seller(core::Money charges, core::Money ship_cost, core::Money insure_cost);

// The count a listing type's rules decide by: its bids ("1", "2"), its
// quantity sold ("7", "9", "8", "6"), or none.
enum class RuleCount { Bids, QuantitySold, None };
RuleCount rule_count(const QString& listing_type);

// The price reaches the reserve.
bool reserve_met(core::Money price, core::Money reserve);

// What the end test decides for a listing the rules did not declare sold out.
struct EndTest {
    bool ended = false;
    bool trans_comp = false;          // set true; never cleared here
    std::optional<QString> comments;  // the new comments when the reserve note is added
};

// Ended when the end lies before eBay's now (the local `now` plus the clock
// offset in minutes). An ended listing that sold nothing, or whose reserve was
// not met, is transaction-complete; the reserve note goes in front of the
// comments once.
EndTest end_test(const QDateTime& now, const QDateTime& end, qint64 offset_minutes, const QString& buyer_id,
                 bool reserve_was_met, const QString& comments);

// Whole days between the start's and the end's dates.
qint64 listing_length(const QDateTime& start, const QDateTime& end);

}
