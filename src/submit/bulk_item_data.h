#pragma once

#include "submit/listing.h"
#include "submit/listing_editor_snapshot.h"
#include "submit/listing_uuid.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace gavelry::submit {

// A bulk listing request as it is stored in seller.Bulk_data: without
// credentials (with_credentials adds them when it is sent).
struct BulkItemData {
    QString text;
    // Captions of the fields the request could not be formed from. With any
    // problem nothing may be stored or sent.
    QStringList problems;
    // The editor's site, for Bulk_list_siteid; nullopt when the site is not
    // in the table.
    std::optional<int> site_id;
    // The duration the request carries, as the book keeps it ("7", "GTC").
    QString duration;
    // Gift services were ticked: they are not sent, and the seller is told
    // so (gift_services_not_sent) where the listing's outcome is shown.
    bool gift_services_not_sent = false;
    // The listing's own preferences the request was made with, in their
    // stored form (seller.listing_prefs); empty when made from the page.
    QString preferences{};
};

// The request for a listing, one element a line (CR LF after each but the
// last), verb "VerifyAddItem". Every plain value is escaped once; the
// description (with the account's footer) and the checkout instructions go
// into CDATA sections, the title as escaped_markup does it. The scheduled
// start is sent as GMT, amounts as plain decimals with a point; an optional
// value the listing has not is left out.
BulkItemData create_bulk_item_data(const Listing& listing, const UuidSource& make_uuid = &QUuid::createUuid);
// The same for what the Lister shows, read once (read_listing).
BulkItemData create_bulk_item_data(const ListingEditorSnapshot& editor, const QLocale& locale,
                                   const UuidSource& make_uuid = &QUuid::createUuid);

// The schedule boxes' local date and "HH:MM" as eBay's "YYYY-MM-DD HH:MM:SS"
// in GMT; nullopt when they form no time.
std::optional<QString> schedule_time_gmt(const QDate& date, const QString& time_text);

}
