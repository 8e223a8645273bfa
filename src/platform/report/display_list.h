#pragma once

#include "platform/report/report_layout.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <optional>
#include <vector>

namespace gavelry::report {

enum class ItemKind { Text, Line, Box, CheckBox };

// One positioned thing on a page, in twips from the sheet's top-left corner.
struct DisplayItem {
    ItemKind kind = ItemKind::Text;
    QRectF rect;  // a line runs from topLeft to bottomRight
    QString text;
    Font font;
    Align align = Align::Left;
    QColor color = Qt::black;
    std::optional<QColor> fill;
    bool checked = false;
    bool border = true;
    // The value behind the text when it is a number (for spreadsheets).
    std::optional<double> number;
    // Printed lines are told apart by section instance and top edge.
    int band = 0;
};

struct DisplayPage {
    std::vector<DisplayItem> items;
};

struct DisplayList {
    PageSetup page;
    std::vector<DisplayPage> pages;

    // The text items of one page in reading order, one vector a printed line.
    static std::vector<std::vector<const DisplayItem*>> lines_of(const DisplayPage& page);
};

}

class QFont;

namespace gavelry::report {
// The font of an item with its size in twips, so that with one unit a twip
// text is measured and drawn at its point size.
QFont twips_font(const Font& font);
}
