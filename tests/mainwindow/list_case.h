#pragma once

#include "mainwindow/view_bar.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace gavelry::test {

// What a filled list holds: its entry count, the text it shows (unchecked
// when null), and one entry with its item data (unchecked when null).
struct ListCase {
    const char* name;
    int count;
    const char* shown;
    int position;
    const char* text_there;
    const char* item_data_there;
};

inline void expect_list(const QComboBox& box, const ListCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(box.count(), c.count);
    if (c.shown) {
        EXPECT_EQ(mainwindow::shown_list_text(box), QString::fromUtf8(c.shown));
    }
    EXPECT_EQ(box.itemText(c.position), QString::fromUtf8(c.text_there));
    if (c.item_data_there) {
        EXPECT_EQ(box.itemData(c.position).toString(), QString::fromLatin1(c.item_data_there));
    }
}

}
