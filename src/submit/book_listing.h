#pragma once

#include "lister/preferences/listing_preferences.h"
#include "submit/bulk_item_data.h"
#include "submit/listing.h"
#include "submit/listing_editor_snapshot.h"

#include <QString>

namespace gavelry::db {
class Database;
class Record;
}

namespace gavelry::submit {

// The choices a stored request was made with, read from its elements: a
// listing's preferences with no fields of the account's (the row goes with
// the account's). The footer box was ticked when the request's description
// is the row's (`row_description`) with more after it, or ends with the
// account's footer (`footer`) as it is now. The Escrow box and "Use Ebay
// Picture Services" add nothing to the request, so none is kept.
lister::ListingPreferences stored_lister_choices(const QString& bulk_data, const QString& footer,
                                                 const QString& row_description = {});

// The listing as the book holds it: the seller row's own fields, and the
// account's listing preferences (its setup row) with the listing's own over
// them, read by the rules the Lister shows them by. A row without a
// duration lists for the one it shows.
Listing book_listing(const db::Record& seller, const db::Record& setup, const lister::ListingPreferences& own);

// The bulk listing request for a seller row as the book holds it: the one
// builder of tagging and of the bulk run.
BulkItemData bulk_request_from_book(const db::Record& seller, const db::Record& setup, const lister::ListingPreferences& own,
                                    const UuidSource& make_uuid = &QUuid::createUuid);

// A tagged row's listing as the book holds it: with the preferences the row
// keeps, or, for a row tagged before rows kept their own, with the
// account's and the choices its stored request holds.
Listing listing_for_row(const db::Record& seller, const db::Record& setup);

// The request a tag stores for a seller row: the row as the book holds it
// with the preferences it is tagged with (what the Lister shows), which the
// request's `preferences` keeps for the row, under the row's UUID (kept in
// the book first: throws db::DbError). Both tagging roads (Bulk Listing
// Item, the Bulk List tick) make it here.
BulkItemData tag_request(db::Database& db, qint64 rowid, const QString& userid, const lister::ListingPreferences& kept);

// The seller row and the account's setup row as the book holds them now;
// an empty record when there is none.
db::Record book_seller_row(db::Database& db, qint64 rowid);
db::Record book_setup_row(db::Database& db, const QString& userid);

}
