#pragma once

#include "ebayapi/api_context.h"
#include "submit/row_uuid.h"

#include <QString>
#include <optional>

namespace gavelry::db {
class Database;
}

namespace gavelry::submit {

// What eBay holds of a listing whose answer was lost: its number and, when
// eBay's record of it could be read, the site and duration it was first
// sent with and its times. A row records these, never what the Lister
// shows since.
struct HeldListing {
    QString item_id;
    std::optional<int> site_id;
    std::optional<QString> duration;  // as the book keeps it: "7", "GTC"
    std::optional<QString> start_time;  // GMT, "YYYY-MM-DD HH:MM:SS"
    std::optional<QString> end_time;
};

// eBay's record of `item_id` (GetItem). What it does not tell (a call that
// fails tells nothing) is what the listing was first sent with: what the row
// holds beyond that stays as it is.
HeldListing held_listing(const ebayapi::ApiContext& api, const QString& item_id, const SentListing& first_sent);
// The listing as first sent, eBay's record unread.
HeldListing held_as_sent(const QString& item_id, const SentListing& first_sent);

// Once the seller row `rowid` holds its item's number: any other listing
// row of its account that holds the same item (an import filed it while the
// row waited for its answer) is joined into this row's place and deleted.
// The row takes eBay's state of the item and the sale's handling from it,
// and keeps the listing the seller made. Run it inside the transaction that
// wrote the number. Throws db::DbError.
void join_rows_of_item(db::Database& db, qint64 rowid);

}
