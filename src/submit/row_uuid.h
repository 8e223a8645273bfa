#pragma once

#include "submit/listing_uuid.h"

#include <QString>

namespace gavelry::db {
class Database;
}

namespace gavelry::submit {

// What a seller row sends under a UUID: its listing (Validate/Post,
// tagging, tagging again, the bulk run and the older road share one), or a
// relist of its item (one of its own).
enum class RowSend { listing, relist };

// The UUID the row's send goes with while eBay's answer to it is unknown:
// the one kept in the book, else (a listing of a tagged row) the one its
// stored request carries, else a new one kept in the book first. Throws
// db::DbError when the book cannot keep a new one: nothing may then be sent,
// or a lost answer would list twice.
QString row_uuid(db::Database& db, qint64 rowid, RowSend send);

// eBay's answer to the row's send is read and recorded: the next send is a
// new one. Throws db::DbError.
void forget_row_uuid(db::Database& db, qint64 rowid, RowSend send);

// A kept UUID as the request builders take it; a new one when the text is
// no UUID.
UuidSource uuid_source(const QString& uuid);

// What the seller is told when a send finds eBay refusing its UUID because
// an earlier send of it, whose answer was lost, made the listing `item_id`.
QString listed_before_text(const QString& item_id, RowSend send);

}
