#pragma once

#include <span>

class QComboBox;

namespace gavelry::mainwindow {

// One entry of a fixed list. The texts double as the keys that the listing
// preferences and submission compare against, so they are kept letter for
// letter, misspellings included.
struct ListEntry {
    const char* text;
    const char* item_data = nullptr; // nullptr: the entry carries none
};

// Each list is named after the control it fills and holds its entries in
// position order.
std::span<const ListEntry> field_lst();
std::span<const ListEntry> compare_lst();
std::span<const ListEntry> Auction_type_lst();
// Shared by both elements, duration_lst_0 (bound to seller.Length) and
// duration_lst_1 (the listing editor's).
std::span<const ListEntry> duration_lst();
// The seller view's set; the buyer view swaps two of them for "Watching".
std::span<const ListEntry> Auction_status_lst();
std::span<const ListEntry> site_lst();
// The Setup page's backup interval; positions 0 to 4 mean 0, 2, 3, 5 and 7 days.
std::span<const ListEntry> Combo1_1();

struct FixedList {
    const char* object_name;
    std::span<const ListEntry> entries;
    // What the control shows once filled: "" for nothing, nullptr where a
    // stored setting decides (the backup interval). "No gift icon" is a
    // prompt that no entry carries.
    const char* shown_text;
};

// Every fixed list of the window with the object name of the control it
// fills, in the order the main window's load fills them. The listing
// editor's own lists are the lister's (lister/preferences/listing_lists.h).
std::span<const FixedList> fixed_lists();

// Appends the entries in order; item data, where present, goes in Qt::UserRole.
// Never clears the box first.
void fill_fixed_list(QComboBox& box, std::span<const ListEntry> entries);

} // namespace gavelry::mainwindow
