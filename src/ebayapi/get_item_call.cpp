/*
 * Builds the GetItem request for one listing and reads its reply into a Result: the listing
 * through read_trading_item, plus the reserve flag, seller and location taken from the Item
 * element.
 */
#include "ebayapi/get_item_call.h"

#include "ebayapi/reply_fields.h"
#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString GetItemCall::elements(const QString& item_id)
{
    return QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") + xml_element(u"ItemID", item_id);
}

GetItemCall::Result GetItemCall::Execute(const QString& item_id)
{
    Result result;
    result.reply = execute(elements(item_id));
    const pugi::xml_node item = result.reply.root().child("Item");
    result.item = read_trading_item(item);
    // Only the exact text "true" sets reserve_met; a missing element leaves it false.
    result.reserve_met = std::string_view(item.first_element_by_path("SellingStatus/ReserveMet").text().get()) == "true";
    result.seller_id = text_at(item, "Seller/UserID");
    result.seller_email = text_at(item, "Seller/Email");
    // Location stays nullopt when the element is absent.
    if (const pugi::xml_node location = item.child("Location"))
        result.location = QString::fromUtf8(location.text().get());
    return result;
}

}
