#pragma once

#include <QString>
#include <span>

namespace gavelry::lister {

// One entry of a listing editor list. The texts are the code tables' keys,
// compared letter for letter by the preferences and by submission.
struct ListingListEntry {
    const char* text;
    const char* item_data = nullptr; // nullptr: the entry carries none
};

// A list of the listing editor named after the control it fills, its entries
// in position order, and what the control shows once filled.
struct ListingList {
    const char* object_name;
    std::span<const ListingListEntry> entries;
    const char* shown_text;
    // The name a refusal of typed text gives the list, as the seller sees it.
    const char* caption;
    // An emptied list keeps its empty text (the save then writes nothing).
    bool takes_empty = true;
};

// Whether the list takes the text typed into it: one of its entries letter
// for letter, or the empty text where the list takes it.
bool takes_typed(const ListingList& list, const QString& text);

// The region, site, gift service, sales tax, counter and shipping service
// lists; the shipping service's item data is the number sent to eBay.
std::span<const ListingList> listing_lists();

}
