#pragma once

#include "ebayapi/new_listing.h"
#include "submit/listing.h"
#include "submit/listing_editor_snapshot.h"

#include <QLocale>
#include <QStringList>
#include <optional>

namespace gavelry::submit {

// The listing of the editor as a Trading Item, with the listing site's id
// for the call's site header.
struct SdkListingItem {
    ebayapi::NewListing item;
    std::optional<int> site_id;
    // Captions of the boxes the item could not be formed from; with any,
    // nothing may be sent.
    QStringList problems;
    // A gift service was ticked: eBay's item has no element for it.
    bool gift_services_not_sent = false;
    // The duration listed for, as the book keeps it ("7", "GTC").
    QString duration;
};

// The Trading item of a listing; its scheduled start is sent as GMT.
SdkListingItem sdk_listing_item(const Listing& listing);
// The same for what the Lister shows, read once (read_listing).
SdkListingItem sdk_listing_item(const ListingEditorSnapshot& editor, const QLocale& locale);

}
