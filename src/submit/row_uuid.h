#pragma once

#include "submit/listing_uuid.h"

#include <QString>
#include <optional>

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
// or a lost answer would list twice. `made`, when given, says whether this
// send is the first recorded under it (no earlier send may have listed).
QString row_uuid(db::Database& db, qint64 rowid, RowSend send, bool* made = nullptr);

// eBay's answer to the row's send is read and recorded: the next send is a
// new one. Throws db::DbError.
void forget_row_uuid(db::Database& db, qint64 rowid, RowSend send);

// What a listing goes to eBay with that eBay's record of it also tells: its
// site (and so its currency, the site's) and its duration.
struct SentListing {
    std::optional<int> site_id;
    std::optional<QString> duration;  // as the book keeps it: "7", "GTC"
};

// A send of the row's listing under its UUID. The attempt keeps what its
// first send whose answer is not recorded went with (beside the UUID, until
// the answer is recorded with it), so that a retry eBay refuses with 488
// records what eBay holds even when eBay's record cannot be read.
struct ListingSend {
    SentListing first_sent;  // what the attempt keeps
    bool first = false;      // this send is the one it keeps
};

// Keeps `sent` with the row's attempt unless an earlier send keeps its own.
// Called before the listing goes, once its UUID is kept. A book that cannot
// keep it (busy) keeps none: the send may still go, as the UUID stops a
// second listing, and a book that cannot take this cannot take a 488's
// record either.
ListingSend keep_sent_listing(db::Database& db, qint64 rowid, const SentListing& sent);

// eBay read the send and refused it (not 488): nothing was listed under the
// UUID by it. When it was the first, the next send is the first again; an
// earlier send's stays. The UUID stays either way.
void refused_listing_send(db::Database& db, qint64 rowid, const ListingSend& send);

// The send reached no server or was never made: nothing was sent. A UUID
// made for it goes (an earlier send's stays, as that one may have listed), and
// so does what `listing` kept. A book that cannot take it keeps them: they only
// make the next send look on eBay first.
void unsent_row_send(db::Database& db, qint64 rowid, RowSend send, bool uuid_made, const ListingSend& listing = {});

// A kept UUID as the request builders take it; a new one when the text is
// no UUID.
UuidSource uuid_source(const QString& uuid);

// What the seller is told when a send finds eBay refusing its UUID because
// an earlier send of it, whose answer was lost, made the listing `item_id`.
QString listed_before_text(const QString& item_id, RowSend send);

}
