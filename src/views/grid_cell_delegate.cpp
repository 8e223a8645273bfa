/*
 * Draws grid cells with the style for everything except the text, then draws the text from a store
 * of QStaticText laid out once for each text, width and elide mode. paint clears the option's text
 * so the style draws only background, selection, check box and focus. It then finds the text area,
 * gets or builds the shaped text through laid_out, and places it by the cell's alignment.
 * helpEvent measures against the same text area. createEditor and eventFilter hand each new editor
 * and each focus loss to the two callbacks the owner sets.
 */
#include "views/grid_cell_delegate.h"

#include "platform/report/display_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace gavelry::views {

namespace {
// A few screens of cells in every width; past that the store starts again.
constexpr qsizetype kept_texts = 20000;

// A figure (an amount with its sign or code, an item number): digits and at
// most a currency's few letters.
bool is_figure(const QString& text)
{
    // The letters are counted over the whole text and one digit anywhere is enough: "USD 1,234.50"
    // has three letters and is a figure, while "Item 12" has four and is not.
    int letters = 0;
    bool digit = false;
    for (const QChar c : text) {
        digit = digit || c.isDigit();
        letters += c.isLetter() ? 1 : 0;
    }
    return digit && letters <= 3;
}
}

CellText fitted_cell_text(const QString& text, const QFont& font, Qt::TextElideMode elide, int width)
{
    // A figure keeps every character; report::narrowed supplies the font it is drawn in for this
    // width, and the text is never elided.
    if (is_figure(text))
        return {text, report::narrowed(font, text, width)};
    return {QFontMetrics(font).elidedText(text, elide, width), font};
}

const GridCellDelegate::Shaped& GridCellDelegate::laid_out(const QString& text, int width, const QStyleOptionViewItem& option) const
{
    // Every stored layout was prepared in the old font, so a font change drops them all. Reaching
    // kept_texts also drops the whole store rather than single entries, so at most 20000 layouts
    // are ever kept.
    if (option.font != font_ || laid_out_.size() >= kept_texts) {
        laid_out_.clear();
        font_ = option.font;
    }
    Key key{text, width, option.textElideMode};
    auto it = laid_out_.find(key);
    // On a miss the text is fitted, then prepared once in plain format, so cell text that looks
    // like markup is drawn literally and later repaints reuse its layout.
    if (it == laid_out_.end()) {
        const CellText fitted = fitted_cell_text(text, option.font, option.textElideMode, width);
        Shaped shaped{QStaticText(fitted.text), fitted.font};
        shaped.text.setTextFormat(Qt::PlainText);
        shaped.text.setPerformanceHint(QStaticText::AggressiveCaching);
        shaped.text.prepare(QTransform(), shaped.font);
        it = laid_out_.insert(std::move(key), std::move(shaped));
    }
    // The reference is valid only until the next call, which may clear the hash or insert into it;
    // paint uses it at once.
    return *it;
}

QRect GridCellDelegate::text_area(const QStyleOptionViewItem& opt)
{
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    // The text rectangle is shrunk by the focus frame margin plus one pixel on each side. paint
    // and helpEvent share this area, so the tip appears for exactly the texts that paint cuts.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    area.adjust(margin, 0, -margin, 0);
    return area;
}

bool GridCellDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                 const QModelIndex& index)
{
    // Events other than tooltips, and calls without an event or a view, go to the base delegate.
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Only the cell's own text, and only when the column cuts it: the rows
    // are read a page at a time, and this reads no more than the cell.
    const int room = text_area(opt).width();
    // The text is elided against the same room paint uses, with a negative width treated as 0. A
    // tip shows only when eliding would change the text.
    if (!opt.text.isEmpty() && opt.fontMetrics.elidedText(opt.text, opt.textElideMode, std::max(room, 0)) != opt.text) {
        QToolTip::showText(event->globalPos(), opt.text, view->viewport(), view->visualRect(index));
        return true;
    }
    // Returning true after hiding the tip keeps the base delegate from showing a tip of its own
    // for a cell whose text fits.
    QToolTip::hideText();
    event->ignore();
    return true;
}

void GridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QString text = opt.text;
    // Background, selection, check box and focus as the style draws them; the text here.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (text.isEmpty())
        return;
    opt.text = text;
    const QRect area = text_area(opt);
    // With no room nothing is drawn, and no layout is stored for a width that cannot show
    // anything.
    if (area.width() <= 0)
        return;
    const Shaped& shaped = laid_out(text, area.width(), opt);
    const QSizeF size = shaped.text.size();
    // The text is centred vertically: a 20-pixel-high area with 14-pixel-high text starts 3 pixels
    // below the top.
    QPointF at(area.left(), area.top() + (area.height() - size.height()) / 2);
    // visualAlignment mirrors left and right for a right-to-left cell, so the checks below test
    // the physical edge.
    const Qt::Alignment horizontal = QStyle::visualAlignment(opt.direction, opt.displayAlignment) & Qt::AlignHorizontal_Mask;
    // area.right() is the last pixel inside the area, hence the +1: with left 10 and width 80,
    // right is 89, so text 30 pixels wide starts at 60.
    if (horizontal & Qt::AlignRight)
        at.setX(area.right() + 1 - size.width());
    else if (horizontal & Qt::AlignHCenter)
        at.setX(area.left() + (area.width() - size.width()) / 2);
    // Disabled takes precedence over active; an enabled cell in an inactive window uses the
    // Inactive colours.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)  ? QPalette::Normal
                                                                             : QPalette::Inactive;
    painter->save();
    painter->setFont(shaped.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    // Drawing is clipped to the text area so that nothing passes into the neighbouring cells.
    painter->setClipRect(area);
    painter->drawStaticText(at, shaped.text);
    painter->restore();
}

QWidget* GridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The callback runs only when an editor was made and a callback has been set.
    if (editor && editor_made_)
        editor_made_(editor, index);
    return editor;
}

bool GridCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // When keeps_ answers true, returning false skips the base filter's commit and close on focus
    // loss, so the editor stays open with its text. With keeps_ unset, every focus loss takes the
    // base path.
    if (event->type() == QEvent::FocusOut && keeps_)
        if (auto* editor = qobject_cast<QWidget*>(object); editor && keeps_(editor, static_cast<QFocusEvent*>(event)->reason()))
            return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

}
