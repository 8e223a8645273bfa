#include "navigation/list_bar.h"
#include "navigation/listbar_layouts.h"

#include <QApplication>
#include <QStyleOptionViewItem>
#include <QListWidget>
#include <QStyle>
#include <gtest/gtest.h>

namespace gavelry::test {
namespace {

using navigation::ListBarLayout;

// Whether row r is drawn whole: it stays inside the column the list paints
// (its width less the spacing on either side) and is as tall as its caption
// needs there. A row sized for more width shows its caption cut with an
// ellipsis.
bool caption_fits(QListWidget& list, int r)
{
    const QModelIndex index = list.model()->index(r, 0);
    const QRect row = list.visualRect(index);
    if (row.right() >= list.viewport()->width() - list.spacing())
        return false;
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = QRect(row.topLeft(), QSize(row.width(), QWIDGETSIZE_MAX));
    option.decorationSize = list.iconSize();
    option.features = QStyleOptionViewItem::WrapText;
    return list.itemDelegate()->sizeHint(option, index).height() <= row.height();
}

// The bar as wide as the main window's column, every group of both layouts.
TEST(ListBarCaptions, EveryCaptionShowsWholeInTheWindowsColumn)
{
    for (const ListBarLayout layout : {ListBarLayout::seller, ListBarLayout::buyer}) {
        navigation::ListBar bar;
        bar.setFixedSize(150, 700);
        const auto groups = navigation::listbar_groups(layout);
        for (const auto& group : groups)
            bar.add_group(QLatin1String(group.caption));
        // As at the window's load: the bar is up before its items come.
        bar.show();
        QApplication::processEvents();
        for (int g = 1; g <= static_cast<int>(groups.size()); ++g)
            for (const auto& item : groups[g - 1].items)
                bar.add_item(g, QLatin1String(item.caption), item.image);
        for (int g = 1; g <= static_cast<int>(groups.size()); ++g) {
            bar.open(g);
            QApplication::processEvents();
            QListWidget* list = bar.item_list(g);
            for (int r = 0; r < list->count(); ++r)
                EXPECT_TRUE(caption_fits(*list, r)) << list->item(r)->text().toStdString();
        }
    }
}

}
}
