/*
 * Holds the fixed tables of list bar groups and items for the seller and buyer layouts and turns
 * them into bar content. Lookups take the layout and 1-based group and item numbers. Building adds
 * every group but the first, since the bar already has group 1, then fills each group's items in
 * table order. A rebuild first clears the bar back to group 1 and then builds the chosen layout.
 */
#include "navigation/listbar_layouts.h"

namespace gavelry::navigation {

namespace {

// Each group's table below starts with this entry, so item 1 of every group in both layouts is
// Quit.
constexpr ListBarItem quit{"Quit", 1, "Exit Program"};

constexpr ListBarItem seller_tasks[] = {
    quit,
    {"Import Wizard", 31, "Import Newly Listed, Latest Bids, Auctions Ended, Transactions and Auction Fees"},
    {"Quick Import (Changed)", 2, "Import your most recently changed auctions"},
    {"Full Import w/Options", 28, "Import your auctions with options"},
    {"Relist Auction", 24, "Relist current Auction"},
    {"Get Auction Details", 3, "Import Auction Descriptions, High Bidder etc."},
    {"Get Current Transactions", 29, "Import Most Recent Buyer Transaction Data"},
    {"Import Auction Fees", 26, "Import Auction Fees: choose the period"},
    {"Secure Logon", 30, "Signin to the Secure Tesselon/Ebay Page"},
};

constexpr ListBarItem seller_database[] = {
    quit,
    {"Add Auction", 5, "Add a New Auction to the Database"},
    {"Advanced Edit Auction", 16, "Edit Auction #, price, start and end dates of an Existing Auction"},
    {"Delete Auction", 7, "Delete Currently Displayed Auction"},
    {"Duplicate Auction No ID", 4,
     "Copy Current Auction but don't assign an Auction Number Right mouse button for more options"},
    {"Duplicate Auction with ID", 17, "Copy Current Auction including Auction Number"},
};

constexpr ListBarItem seller_view[] = {
    quit,
    {"Search", 6, "Display Auction Search Page"},
    {"View Bulkmail", 25, "Goto the Bulkmail Screen"},
    {"View My Ebay", 14, "Display My eBay Page"},
    {"View Account", 13, "Display My Account Information"},
    {"System Status", 9, "Display Auction Site System Status"},
    {"Gavelry Support Forum", 10, "Display Gavelry Forum Page"},
    {"PayPal Home Page", 27, "Logon to PayPal"},
};

constexpr ListBarItem seller_bulklist[] = {
    quit,
    {"Show Bulk Auctions", 18, "List Bulk Auctions Ready for Submission"},
    {"Submit Bulk Auctions", 15, "Upload Bulk Auctions"},
    {"Clear All Bulk Tags", 20, "Remove Bulklisting Tags on Auctions"},
    {"Hide Bulk Listings", 19, "Hide Bulk Listing Tags"},
};

// "Update Auctions" carries the tip of the seller's "Get Auction Details".
constexpr ListBarItem buyer_tasks[] = {
    quit,
    {"Update Auctions", 2, "Import Auction Descriptions, High Bidder etc."},
    {"Get Auction Details", 3, "Automatically Import Auction Descriptions and Other Information"},
};

constexpr ListBarItem buyer_database[] = {
    quit,
    {"Delete Auction", 7, "Delete Currently Displayed Auction"},
};

// As the seller's, but the bulk mail tip reads differently.
constexpr ListBarItem buyer_view[] = {
    quit,
    {"Search", 6, "Display Auction Search Page"},
    {"View Bulkmail", 25, "Goto Bulkmail Screen"},
    {"View My Ebay", 14, "Display My eBay Page"},
    {"View Account", 13, "Display My Account Information"},
    {"System Status", 9, "Display Auction Site System Status"},
    {"Gavelry Support Forum", 10, "Display Gavelry Forum Page"},
    {"PayPal Home Page", 27, "Logon to PayPal"},
};

// The order here fixes the group numbers: Tasks 1, Database 2, View 3, BulkList 4. The second
// field is the group's help topic.
constexpr ListBarGroup seller_groups[] = {
    {"Tasks", 1007, seller_tasks},
    {"Database", 1016, seller_database},
    {"View", 1018, seller_view},
    {"BulkList", 1017, seller_bulklist},
};

// The buyer layout has no BulkList, so group 4 is outside this table.
constexpr ListBarGroup buyer_groups[] = {
    {"Tasks", 1007, buyer_tasks},
    {"Database", 1016, buyer_database},
    {"View", 1018, buyer_view},
};

}

std::span<const ListBarGroup> listbar_groups(ListBarLayout layout)
{
    // Any layout other than seller gets the buyer tables.
    if (layout == ListBarLayout::seller)
        return seller_groups;
    return buyer_groups;
}

// Example: seller, group 2, item 3 gives seller_database[2], "Advanced Edit Auction". Group 0,
// item 0 or any number past a table's end gives nullptr.
const ListBarItem* listbar_item(ListBarLayout layout, int group, int item)
{
    const auto groups = listbar_groups(layout);
    if (group < 1 || group > static_cast<int>(groups.size()))
        return nullptr;
    const auto items = groups[group - 1].items;
    if (item < 1 || item > static_cast<int>(items.size()))
        return nullptr;
    return &items[item - 1];
}

void add_listbar_content(ListBarModel& bar, ListBarLayout layout)
{
    const auto groups = listbar_groups(layout);
    // Skipping the first group's caption relies on the bar already holding group 1. Adding it here
    // would give it a second header.
    for (const ListBarGroup& g : groups.subspan(1))
        bar.add_group(QLatin1String(g.caption));
    // The count starts at 1 and covers the first group too, so Tasks items go into the group 1 the
    // bar already has.
    int number = 1;
    for (const ListBarGroup& g : groups) {
        for (const ListBarItem& item : g.items)
            bar.add_item(number, QLatin1String(item.caption), item.image);
        ++number;
    }
}

void add_remove_listbar_icons(ListBarModel& bar, const QString& auction_type)
{
    // The comparison is exact and case-sensitive, so "bidder" or an empty type builds the seller
    // layout.
    const ListBarLayout layout = auction_type == QLatin1String("Bidder") ? ListBarLayout::buyer : ListBarLayout::seller;
    // Adding only appends, so without this clear a rebuild would leave the old items and later
    // groups in place and duplicate them.
    bar.clear_to_first_group();
    add_listbar_content(bar, layout);
}

}
