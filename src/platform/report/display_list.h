#pragma once

#include "platform/report/report_layout.h"

#include <QColor>
#include <QDate>
#include <QRectF>
#include <QString>
#include <QTime>
#include <memory>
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
    // The value is money or a date (spreadsheets keep them as such).
    bool money = false;
    // An amount shown in the currency form: the spreadsheet number format
    // that shows it alike (its symbol and sign around the number).
    QString amount_form;
    std::optional<QDate> date;
    // With a date: the time of day it shows (a date-time), else midnight.
    QTime time{0, 0};
    // The pattern the date shows in (QLocale's letters), for the sheet to show it alike.
    QString date_form;
    TableCell table_cell = TableCell::Overlapped;
    // The kind of section that printed it (tables leave repeated page
    // headers and the page footers out).
    SectionKind section = SectionKind::Detail;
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
class QPainter;

namespace gavelry::report {
// The font of an item with its size in twips, so that with one unit a twip
// text is measured and drawn at its point size.
QFont twips_font(const Font& font);

// Text is laid out one way for measuring and for drawing: wrapped at word
// boundaries, and inside a word only where a figure is wider than its box
// (between its digit groups, keeping `text_clearance` free, and set narrower
// at its size where a line would hold one group of it alone). A date or a
// word wider than its box is set narrower instead, whole on its line.
struct TextLine {
    int start = 0, length = 0;
    QRectF ink;  // from the box's top-left corner
    // How wide its font is set, in percent of its own width (QFont::stretch).
    int stretch = 100;
};
// What a text shrunk or broken to fit its box keeps free of the box's
// edge, so that it never runs into the next box's text.
inline constexpr Twips text_clearance = 30;
std::vector<TextLine> text_lines(const QString& text, const Font& font, Twips width, Align align);
// The height all lines of the text need in a box this wide.
Twips text_height(const QString& text, const Font& font, Twips width);
// text_height for a run that measures many texts in few fonts: a text that
// surely takes one line in its box (a figure, a name) has the height of its
// font's line, found without laying the text out; any other is laid out as
// text_height lays it out. Holds each font's sizes while it lives.
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    TextMeasure(const TextMeasure&) = delete;
    TextMeasure& operator=(const TextMeasure&) = delete;
    TextMeasure(TextMeasure&&) noexcept;
    TextMeasure& operator=(TextMeasure&&) noexcept;
    Twips height(const QString& text, const Font& font, Twips width);

private:
    struct Sizes;
    Sizes& sizes_of(const Font& font);
    std::vector<std::pair<Font, std::unique_ptr<Sizes>>> fonts_;
};
// The font set narrower, at the same size, until the text takes no more
// than `room` across (a figure is never cut inside its digits).
QFont narrowed(QFont f, const QString& text, qreal room);
// Where the item's text puts ink on the page (an empty rect for no text).
QRectF ink_of(const DisplayItem& item);
// Draws the item's text at the top of its box; the unit is one twip.
void draw_text(QPainter& painter, const DisplayItem& item);
}
