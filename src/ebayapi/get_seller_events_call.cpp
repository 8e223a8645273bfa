/*
 * Builds the GetSellerEvents request for a modification-time window and collects every Item of the
 * reply's ItemArray, in reply order, through read_trading_item.
 */
#include "ebayapi/get_seller_events_call.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString GetSellerEventsCall::elements(const Request& r)
{
    // No NewItemFilter: every listing with an event in the window, new ones included.
    return QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") +
           xml_element(u"ModTimeFrom", ebay_request_time(r.mod_time_from)) +
           xml_element(u"ModTimeTo", ebay_request_time(r.mod_time_to));
}

GetSellerEventsCall::Result GetSellerEventsCall::Execute(const Request& request)
{
    Result result;
    result.reply = execute(elements(request));
    // A reply without an ItemArray gives an empty items vector, not an error.
    for (pugi::xml_node item : result.reply.root().child("ItemArray").children("Item"))
        result.items.push_back(read_trading_item(item));
    return result;
}

}
