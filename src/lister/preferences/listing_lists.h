#pragma once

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
};

// The region, site, gift service, sales tax, counter and shipping service
// lists; the shipping service's item data is the number sent to eBay.
std::span<const ListingList> listing_lists();

}
