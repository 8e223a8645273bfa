#pragma once

#include "platform/ui/busy_cursor.h"
#include "views/grid_columns.h"
#include "views/view_table.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QStyleOptionHeader>
#include <QTableView>
#include <optional>

namespace gavelry::views {

class AuctionGridModel;
class AuctionViews;

// The grids' header: its sort arrow points up over rows in ascending order and
// down over rows in descending order, as the old grid's did (Qt's own
// styles draw the reverse).
class SortHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SortHeader(QWidget* parent = nullptr) : QHeaderView(Qt::Horizontal, parent) {}
    // The arrow painted on a section (SortUp, SortDown or None).
    QStyleOptionHeader::SortIndicator arrow(int logical_index) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logical_index) const override;
};

// seller_grid or buyer_grid: the rows of the view over its data control.
// A header click sorts through the views (one direction shared by both
// grids), a dragged column width is kept under "Sellergrid"/"Buyergrid", and
// a cell edit saves the row. The grid follows the data control's current row
// and moves it when the user picks another row.
class AuctionGrid : public QTableView {
    Q_OBJECT
public:
    AuctionGrid(AuctionViews& views, ViewTable grid, QWidget* parent = nullptr);

    ViewTable grid() const { return grid_; }
    AuctionGridModel& grid_model() { return *model_; }

    // Designed widths, then the ones stored in the settings.
    void restore_column_widths();
    // Even rows (0, 2, ...) and odd rows; the Setup page applies a new choice at once.
    void apply_row_colours(const GridRowColours& colours);
    // The bulk listing columns (Bulk List and the category numbers), hidden
    // outside the bulk listing view.
    void set_bulk_columns_visible(bool visible);

protected:
    // An editor whose text its column refused stays open with that text, and
    // the grid keeps its row until the text is corrected or Escape drops it.
    void commitData(QWidget* editor) override;
    // Another cell made current while the editor holds refused text commits
    // nothing: the row change meets the gate, which names the editor once.
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A grid of rows: Home and End (with or without Ctrl) go to the view's
    // first and last row, in the current column; Page Down reads on past
    // the first screen of a view still being counted.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    // Typing over a cell that takes none does nothing: it neither jumps to
    // another row nor reads every row of a large view to find one.
    void keyboardSearch(const QString&) override {}

private:
    // True, with the keyboard back in the editor, while one is held.
    bool editor_held();
    // An editor of a cell is one more box of the typed boxes' gate.
    void join_gate(QWidget* editor, const QModelIndex& index);
    // Whether the editor stays open, uncommitted, as the keyboard leaves it.
    bool keeps_editor(QWidget* editor, Qt::FocusReason reason);
    // What the editor's typed text is told; nullopt when its column takes it.
    std::optional<QString> editor_refusal(const QLineEdit* editor);
    void column_resize(int column, int new_width);
    // At the bottom of the first screen, the bottom of the view is asked for.
    void scrolled_by_user(int action);
    void follow_current_row();
    void sorted(int column);
    // The arrow stands on the header whose order the rows are in, or nowhere.
    void show_sort();

    AuctionViews& views_;
    ViewTable grid_;
    AuctionGridModel* model_;
    // Widths set by the program itself are not the user's to keep.
    bool sizing_columns_ = false;
    // The grid is being moved to the data control's row, not by the user.
    bool following_ = false;
    // The last commit's value was refused; the editor it came from is held.
    bool refused_now_ = false;
    QPointer<QWidget> held_editor_;
    // The cell editor open last.
    QPointer<QLineEdit> open_editor_;
    // The hourglass over the grid while a move waits for the count.
    std::optional<ui::LoadingPointer> end_waits_;
};

}
