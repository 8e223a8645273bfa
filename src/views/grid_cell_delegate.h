#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>
#include <functional>

namespace gavelry::views {

// A cell's text as it fits `width`: a text too wide cut with an ellipsis,
// but a figure (an amount, an item number) whole, set narrower in its font.
struct CellText {
    QString text;
    QFont font;
};
CellText fitted_cell_text(const QString& text, const QFont& font, Qt::TextElideMode elide, int width);

// Paints a grid cell as the style does, but lays out its text once: the text
// as it fits the column is kept, so a repaint of rows seen before (a view
// switch, a scroll back, a row change) does not shape the same text again.
class GridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A cell whose text the column cuts or sets narrower shows it whole as
    // its tip (a seven-figure price in a narrowed column); other cells show none.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // Told of each editor made for a cell, before the view watches it.
    void set_editor_made(std::function<void(QWidget* editor, const QModelIndex& index)> made) { editor_made_ = std::move(made); }
    // Asked when an editor loses the keyboard: true keeps it open with its
    // text, uncommitted (refused text the user left, or no leaving at all).
    void set_keeps_editor(std::function<bool(QWidget* editor, Qt::FocusReason reason)> keeps) { keeps_ = std::move(keeps); }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    // Where the cell's text goes; empty when there is no room.
    static QRect text_area(const QStyleOptionViewItem& opt);

    // The text as laid out for this width, in the font it is drawn with: a
    // text too wide is cut with an ellipsis, a figure set narrower instead.
    // Kept until the font changes or the store is full.
    struct Shaped {
        QStaticText text;
        QFont font;
    };
    const Shaped& laid_out(const QString& text, int width, const QStyleOptionViewItem& option) const;

    struct Key {
        QString text;
        int width;
        Qt::TextElideMode elide;
        bool operator==(const Key&) const = default;
    };
    friend size_t qHash(const Key& k, size_t seed) { return qHashMulti(seed, k.text, k.width, int(k.elide)); }

    std::function<void(QWidget*, const QModelIndex&)> editor_made_;
    std::function<bool(QWidget*, Qt::FocusReason)> keeps_;
    mutable QHash<Key, Shaped> laid_out_;
    mutable QFont font_;
};

}
