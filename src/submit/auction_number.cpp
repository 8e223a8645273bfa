#include "submit/auction_number.h"

#include "core/app_context.h"
#include "core/ebay_time.h"
#include "ebayapi/reply_fields.h"
#include "ebayapi/trading_call.h"
#include "platform/db/db_error.h"

#include <string_view>

namespace gavelry::submit {

namespace {

QString digits_only(const char* text)
{
    const QString value = QString::fromUtf8(text).trimmed();
    if (value.isEmpty())
        return {};
    for (const QChar c : value)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return {};
    return value;
}

void take_clock_offset(core::AppContext& ctx, const QString& ebay_time)
{
    if (ctx.clock_offset_taken)
        return;
    const auto ebay = ebayapi::parse_ebay_time(ebay_time);
    // An unreadable time leaves the offset for the next reply to measure.
    if (!ebay)
        return;
    // So does a book that cannot take it now: eBay's answer is read all the
    // same, and what eBay did is recorded or said by the caller.
    try {
        core::store_clock_offset(ctx, *ebay);
    } catch (const db::DbError&) {
    }
}

}

ListingReplyFacts get_auction_number(core::AppContext& ctx, const pugi::xml_document& reply)
{
    ListingReplyFacts facts;
    const pugi::xml_node root = reply.document_element();
    if (std::string_view(root.name()) != "eBay")
        return facts;
    facts.ebay_time = QString::fromUtf8(root.first_child().text().get()).trimmed();
    ctx.from_date_string = facts.ebay_time;
    take_clock_offset(ctx, facts.ebay_time);
    // The last Id child of the first Item wins, as eBay's older readers took it.
    for (const pugi::xml_node child : root.child("Item").children("Id"))
        facts.item_number = digits_only(child.text().get());
    facts.start_time = ebayapi::time_at(root.child("Item"), "StartTime");
    facts.end_time = ebayapi::time_at(root.child("Item"), "EndTime");
    return facts;
}

QVariant listing_time(const std::optional<QString>& time)
{
    return time ? QVariant(*time) : QVariant();
}

}
