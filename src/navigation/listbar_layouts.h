#pragma once

#include <QString>
#include <span>

namespace gavelry::navigation {

// One list bar item: its caption, its picture in the bar's image set and its tip.
struct ListBarItem {
    const char* caption;
    int image;
    const char* tip;
};

struct ListBarGroup {
    const char* caption;
    int help_topic;
    std::span<const ListBarItem> items; // item 1 first
};

enum class ListBarLayout { seller, buyer };

// The groups of a layout in order, group 1 "Tasks" first.
std::span<const ListBarGroup> listbar_groups(ListBarLayout layout);
// The item at group g, item i (both from 1), or nullptr outside the table.
const ListBarItem* listbar_item(ListBarLayout layout, int group, int item);

// The list bar as the rules use it; groups and items are counted from 1.
class ListBarModel {
public:
    virtual ~ListBarModel() = default;
    virtual int group_count() const = 0;
    // Removes every item and every group but the first.
    virtual void clear_to_first_group() = 0;
    virtual void add_group(const QString& caption) = 0;
    virtual void add_item(int group, const QString& caption, int image) = 0;
    virtual void set_help_topic(int topic) = 0;
    virtual void set_tool_tip(const QString& text) = 0;
};

// Fills a bar that holds only its designed group 1 with the layout's groups
// and items (what the main window's load does for the seller layout).
void add_listbar_content(ListBarModel& bar, ListBarLayout layout);

// add_remove_listbar_icons: exactly "Bidder" builds the buyer layout, any
// other text the seller layout.
void add_remove_listbar_icons(ListBarModel& bar, const QString& auction_type);

}
