/*
 * Holds the window's fixed drop-down contents as constexpr arrays and hands them out as spans over
 * static storage, so the spans stay valid for the whole run. `all_lists` pairs each array with the
 * object name of its combo box and the text shown after filling. fill_fixed_list appends the
 * entries and attaches item data only where an entry carries some.
 */
#include "fixed_lists.h"

#include "core/listing_duration.h"

#include <QComboBox>
#include <QString>

#include <array>

namespace gavelry::mainwindow {
namespace {

// The size must equal the number of initialisers; a spare element would hold a null text.
constexpr std::array<ListEntry, 23> field_lst_entries{{
    {"Title"},
    {"Item"},
    {"High Bidder ID"},
    {"High Bidder Email"},
    {"High Bidder Name"},
    {"Full Description"},
    {"Seller Id (Bidder Auction)"},
    {"Seller Email (Bidder Auction)"},
    {"Auction Comments"},
    {"Status Log"},
    {"Shipping Tracking Number"},
    {"Payment Method"},
    {"Feedback Sent"},
    {"Item Taxable"},
    {"Reserve Met"},
    {"Auction End Contact Made"},
    {"Response Received"},
    {"Payment Received/Sent"},
    {"Item Shipped/Received"},
    {"High Bidder Address"},
    {"Cost Price"},
    {"Sale Price"},
    {"Picture Name"},
}};

constexpr std::array<ListEntry, 4> compare_lst_entries{{
    {"="},
    {"like"},
    {">"},
    {"<"},
}};

constexpr std::array<ListEntry, 2> auction_type_entries{{
    {"Seller"},
    {"Bidder"},
}};

// Built at compile time from core::listing_durations: one entry per duration, in the same order,
// so its size follows that array.
constexpr auto duration_entries = [] {
    std::array<ListEntry, core::listing_durations.size()> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = {core::listing_durations[i]};
    return entries;
}();

constexpr std::array<ListEntry, 6> auction_status_entries{{
    {"Auctions in Progress"},
    {"Auctions Ended - Transaction in Progress"},
    {"Auctions Ended - Transaction Completed"},
    {"Unsubmitted Auctions"},
    {"Template Auctions"},
    {"All Auctions"},
}};

constexpr std::array<ListEntry, 1> site_entries{{
    {"eBay"},
}};

constexpr std::array<ListEntry, 5> backup_interval_entries{{
    {"Always"},
    {"2 days"},
    {"3 days"},
    {"5 days"},
    {"7 days"},
}};

// Both duration boxes share one array. A null shown text marks the backup interval, whose position
// comes from settings instead.
constexpr std::array<FixedList, 8> all_lists{{
    {"field_lst", field_lst_entries, "Title"},
    {"compare_lst", compare_lst_entries, ""},
    {"Auction_type_lst", auction_type_entries, "Seller"},
    {"duration_lst_0", duration_entries, core::default_listing_duration},
    {"duration_lst_1", duration_entries, core::default_listing_duration},
    {"Auction_status_lst", auction_status_entries, "Auctions in Progress"},
    {"site_lst", site_entries, "eBay"},
    {"Combo1_1", backup_interval_entries, nullptr},
}};

} // namespace

// Each accessor returns a span over its static array; nothing is copied.
std::span<const ListEntry> field_lst() { return field_lst_entries; }
std::span<const ListEntry> compare_lst() { return compare_lst_entries; }
std::span<const ListEntry> Auction_type_lst() { return auction_type_entries; }
std::span<const ListEntry> duration_lst() { return duration_entries; }
std::span<const ListEntry> Auction_status_lst() { return auction_status_entries; }
std::span<const ListEntry> site_lst() { return site_entries; }
std::span<const ListEntry> Combo1_1() { return backup_interval_entries; }

std::span<const FixedList> fixed_lists() { return all_lists; }

void fill_fixed_list(QComboBox& box, std::span<const ListEntry> entries)
{
    for (const ListEntry& entry : entries) {
        // An entry without item data is added with text only, so its item data stays empty.
        if (entry.item_data)
            box.addItem(QString::fromUtf8(entry.text), QString::fromUtf8(entry.item_data));
        else
            box.addItem(QString::fromUtf8(entry.text));
    }
}

} // namespace gavelry::mainwindow
