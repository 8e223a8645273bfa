#pragma once

#include <QString>
#include <QVariant>
#include <optional>
#include <pugixml.hpp>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::submit {

// What a legacy listing reply says about the item.
struct ListingReplyFacts {
    // eBay's time stamp (the reply's first child), as it stands; empty without one.
    QString ebay_time;
    // The new item's number as digits; empty when the reply's first Item has
    // no Id of digits. Read from this reply only.
    QString item_number;
    // The first Item's StartTime and EndTime as the book stores them (GMT,
    // "YYYY-MM-DD HH:MM:SS"); none when absent or no time.
    std::optional<QString> start_time;
    std::optional<QString> end_time;
};

// Reads a legacy listing reply: eBay's time becomes ctx.from_date_string;
// the first readable time of the program's run also stores the clock offset
// (eBay minus local, whole hours) in Misc. An unreadable time, or a book
// that cannot take the offset, leaves it to the next reply. A document
// whose root is not "eBay" changes nothing.
ListingReplyFacts get_auction_number(core::AppContext& ctx, const pugi::xml_document& reply);

// A listing time of a reply as bound for "coalesce(?, field)": Null, which
// keeps what the row holds, when the reply gave none.
QVariant listing_time(const std::optional<QString>& time);

}
