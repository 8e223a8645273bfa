#pragma once

#include "core/money.h"
#include "ebayapi/new_listing.h"
#include "ebayapi/trading_call.h"

#include <optional>
#include <vector>

namespace gavelry::ebayapi {

// One entry of a listing reply's Fees, in eBay's order.
struct ListingFee {
    QString name;
    core::Money amount;
};

// What VerifyAddItem, AddItem and RelistItem answer: the ItemID ("0" for a
// verification), the listing's times and the fees.
struct ListingCallResult {
    TradingReply reply;
    QString item_id;
    std::vector<ListingFee> fees;
    // The listing's start and end as the book stores them (GMT,
    // "YYYY-MM-DD HH:MM:SS"); none when the reply gives no readable time.
    std::optional<QString> start_time;
    std::optional<QString> end_time;
};

// Reads ItemID, StartTime, EndTime and Fees; a fee whose amount is no
// number throws net::TransportError (NotXml), as a reply we cannot trust.
ListingCallResult read_listing_reply(TradingReply reply);

// The calls go to the site the context names (X-EBAY-API-SITEID); the
// caller sets it to the listing's site id. Each throws as TradingCall::execute.
class VerifyAddItemCall : public TradingCall {
public:
    explicit VerifyAddItemCall(const ApiContext& api) : TradingCall(api, QStringLiteral("VerifyAddItem")) {}
    ListingCallResult Execute(const NewListing& item);
};

class AddItemCall : public TradingCall {
public:
    explicit AddItemCall(const ApiContext& api) : TradingCall(api, QStringLiteral("AddItem")) {}
    ListingCallResult Execute(const NewListing& item);
};

// What a relist sends of the item; what it leaves unset eBay keeps as the
// item had it. The amounts carry `currency`.
struct Relisting {
    QString item_id{};
    std::optional<QString> listing_duration{};  // eBay's code, "Days_7", "GTC"; none keeps the item's own
    QString currency{};                         // CurrencyCodeType: "USD"
    std::optional<core::Money> start_price{};
    std::optional<core::Money> reserve_price{};
    std::optional<core::Money> buy_it_now_price{};
    std::optional<QString> quantity{};
    std::optional<QString> uuid{};  // eBay relists a UUID once
};

class RelistItemCall : public TradingCall {
public:
    explicit RelistItemCall(const ApiContext& api) : TradingCall(api, QStringLiteral("RelistItem")) {}
    ListingCallResult Execute(const Relisting& relisting);
};

}
