/*
 * Sends the three listing calls and reads each answer into one ListingCallResult. VerifyAddItem
 * and AddItem wrap the NewListing as a Trading Item element. RelistItem builds its Item element by
 * hand from only the fields the Relisting sets. All three pass the reply to read_listing_reply,
 * which pulls out ItemID, the times and the fees and keeps the reply itself.
 */
#include "ebayapi/add_item_call.h"

#include "ebayapi/reply_fields.h"
#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

ListingCallResult read_listing_reply(TradingReply reply)
{
    ListingCallResult out;
    const pugi::xml_node root = reply.root();
    out.item_id = QString::fromUtf8(root.child_value("ItemID"));
    out.start_time = time_at(root, "StartTime");
    out.end_time = time_at(root, "EndTime");
    // A reply without Fees gives an empty fee list. Each fee's amount is trimmed before it is
    // parsed.
    for (pugi::xml_node fee : root.child("Fees").children("Fee")) {
        const QString name = QString::fromUtf8(fee.child_value("Name"));
        const QString amount = QString::fromUtf8(fee.child_value("Fee")).trimmed();
        const auto money = core::Money::parse_plain(amount);
        if (!money)
            throw net::TransportError(net::TransportFailure::NotXml,
                                      QStringLiteral("eBay's fee %1 is no amount (\"%2\").").arg(name.left(64), amount.left(64)));
        out.fees.push_back({name, *money});
    }
    out.reply = std::move(reply);
    return out;
}

ListingCallResult VerifyAddItemCall::Execute(const NewListing& item)
{
    return read_listing_reply(execute(trading_item_element(item)));
}

ListingCallResult AddItemCall::Execute(const NewListing& item)
{
    return read_listing_reply(execute(trading_item_element(item)));
}

// The children in the order of eBay's ItemType sequence.
ListingCallResult RelistItemCall::Execute(const Relisting& r)
{
    // Gives an empty string, and so no element, when the value is unset or no currency is given. A
    // set price with currency "USD" becomes an element carrying currencyID="USD" and the amount in
    // plain form.
    const auto amount = [&r](QStringView name, const std::optional<core::Money>& value) {
        if (!value || r.currency.isEmpty())
            return QString();
        const QString tag = name.toString();
        return QLatin1Char('<') + tag + QStringLiteral(" currencyID=\"") + xml_escape(r.currency) + QStringLiteral("\">") +
               value->to_plain() + QStringLiteral("</") + tag + QLatin1Char('>');
    };
    QString item = QStringLiteral("<Item>") + amount(u"BuyItNowPrice", r.buy_it_now_price);
    // Currency goes out only when at least one amount element does, so a relist that changes no
    // price leaves it out.
    if (!r.currency.isEmpty() && (r.start_price || r.reserve_price || r.buy_it_now_price))
        item += xml_element(u"Currency", r.currency);
    item += xml_element(u"ItemID", r.item_id);
    if (r.listing_duration)
        item += xml_element(u"ListingDuration", *r.listing_duration);
    if (r.quantity)
        item += xml_element(u"Quantity", *r.quantity);
    item += amount(u"ReservePrice", r.reserve_price) + amount(u"StartPrice", r.start_price);
    if (r.uuid && !r.uuid->isEmpty())
        item += xml_element(u"UUID", *r.uuid);
    return read_listing_reply(execute(item + QStringLiteral("</Item>")));
}

}
