#include "navigation/list_bar.h"
#include "navigation/listbar_layouts.h"
#include "platform/ui/style_icon.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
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

// Row r as the list paints it, with its caption or without.
QImage painted_row(QListWidget& list, int r, bool with_caption)
{
    QListWidgetItem* item = list.item(r);
    const QString caption = item->text();
    if (!with_caption)
        item->setText(QString());
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = list.visualRect(list.model()->index(r, 0));
    option.decorationSize = list.iconSize();
    option.features = QStyleOptionViewItem::WrapText;
    QImage image(list.viewport()->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        list.itemDelegate()->paint(&painter, option, list.model()->index(r, 0));
    }
    item->setText(caption);
    return image;
}

// The first column where the caption's pixels are: the picture is the same
// in both paintings, so what differs is the caption alone.
int caption_left(QListWidget& list, int r)
{
    const QImage with = painted_row(list, r, true);
    const QImage without = painted_row(list, r, false);
    for (int x = 0; x < with.width(); ++x)
        for (int y = 0; y < with.height(); ++y)
            if (with.pixel(x, y) != without.pixel(x, y))
                return x;
    return -1;
}

// The bar as wide as the main window's column, every group of both layouts.
class ListBarCaptions : public ::testing::Test {
protected:
    void fill(navigation::ListBar& bar, ListBarLayout layout)
    {
        // The program's style, whose pictures the bar shows.
        bar.setStyle(&style_);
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
    }

    ui::PngIconStyle style_;
};

TEST_F(ListBarCaptions, EveryCaptionShowsWholeInTheWindowsColumn)
{
    for (const ListBarLayout layout : {ListBarLayout::seller, ListBarLayout::buyer}) {
        navigation::ListBar bar;
        fill(bar, layout);
        const int groups = static_cast<int>(navigation::listbar_groups(layout).size());
        for (int g = 1; g <= groups; ++g) {
            bar.open(g);
            QApplication::processEvents();
            QListWidget* list = bar.item_list(g);
            for (int r = 0; r < list->count(); ++r)
                EXPECT_TRUE(caption_fits(*list, r)) << list->item(r)->text().toStdString();
        }
    }
}

// Some of the style's pictures come at 16 pixels only ("Get Current
// Transactions", "Import Auction Fees", "View My Ebay"): their captions
// still line up with the others.
TEST_F(ListBarCaptions, EveryCaptionStartsWhereTheOthersDo)
{
    for (const ListBarLayout layout : {ListBarLayout::seller, ListBarLayout::buyer}) {
        navigation::ListBar bar;
        fill(bar, layout);
        const int groups = static_cast<int>(navigation::listbar_groups(layout).size());
        int first = -1;
        for (int g = 1; g <= groups; ++g) {
            bar.open(g);
            QApplication::processEvents();
            QListWidget* list = bar.item_list(g);
            for (int r = 0; r < list->count(); ++r) {
                const int left = caption_left(*list, r);
                ASSERT_GE(left, 0) << list->item(r)->text().toStdString();
                if (first < 0)
                    first = left;
                // A letter's own shape may start a pixel or two inside its box.
                EXPECT_NEAR(left, first, 2) << list->item(r)->text().toStdString();
            }
        }
    }
}

}
}
