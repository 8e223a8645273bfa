/*
 * Builds one page of a GetSellerList request over a start-time or end-time window and reads that
 * page's listings with the HasMoreItems flag. One Execute reads one page; a further page takes
 * another Execute with a higher page_number.
 */
#include "ebayapi/get_seller_list_call.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

QString GetSellerListCall::elements(const Request& r)
{
    // by_end_time switches both tags together, so the window is always of one kind.
    const QString from_tag = r.by_end_time ? QStringLiteral("EndTimeFrom") : QStringLiteral("StartTimeFrom");
    const QString to_tag = r.by_end_time ? QStringLiteral("EndTimeTo") : QStringLiteral("StartTimeTo");
    return QStringLiteral("<DetailLevel>ReturnAll</DetailLevel>") + xml_element(from_tag, ebay_request_time(r.from)) +
           xml_element(to_tag, ebay_request_time(r.to)) + QStringLiteral("<Pagination>") +
           xml_element(u"EntriesPerPage", QString::number(r.entries_per_page)) +
           xml_element(u"PageNumber", QString::number(r.page_number)) + QStringLiteral("</Pagination>");
}

GetSellerListCall::Result GetSellerListCall::Execute(const Request& request)
{
    Result result;
    result.reply = execute(elements(request));
    const pugi::xml_node root = result.reply.root();
    for (pugi::xml_node item : root.child("ItemArray").children("Item"))
        result.items.push_back(read_trading_item(item));
    // Only the exact text "true" counts; a missing flag means no more items.
    result.has_more_items = std::string_view(root.child_value("HasMoreItems")) == "true";
    // When PageNumber is absent or not a number, the requested page is returned instead.
    result.page_number = root.child("PageNumber").text().as_llong(request.page_number);
    return result;
}

}
