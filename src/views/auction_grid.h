#pragma once

#include "views/grid_columns.h"
#include "views/view_table.h"

#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QTableView>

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

private:
    void column_resize(int column, int new_width);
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
};

}
