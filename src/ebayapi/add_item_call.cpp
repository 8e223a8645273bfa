#include "ebayapi/add_item_call.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

ListingCallResult read_listing_reply(TradingReply reply)
{
    ListingCallResult out;
    const pugi::xml_node root = reply.root();
    out.item_id = QString::fromUtf8(root.child_value("ItemID"));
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

ListingCallResult RelistItemCall::Execute(const QString& item_id, const std::optional<QString>& listing_duration)
{
    QString item = QStringLiteral("<Item>") + xml_element(u"ItemID", item_id);
    if (listing_duration)
        item += xml_element(u"ListingDuration", *listing_duration);
    return read_listing_reply(execute(item + QStringLiteral("</Item>")));
}

}
