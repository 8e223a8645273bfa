#pragma once

#include "views/grid_columns.h"
#include "views/view_table.h"

#include <QWidget>

namespace gavelry::views {

class AuctionGrid;
class AuctionViews;

// Page 0 of SSTab1 ("Multi List View"): seller_grid and buyer_grid, one of
// them shown as the layout says. The view lists above SSTab1 belong to the
// window; their picks reach the same AuctionViews.
class ViewsPage : public QWidget {
    Q_OBJECT
public:
    explicit ViewsPage(AuctionViews& views, QWidget* parent = nullptr);

    AuctionGrid& seller_grid() { return *seller_grid_; }
    AuctionGrid& buyer_grid() { return *buyer_grid_; }
    AuctionGrid& grid(ViewTable t) { return t == ViewTable::seller ? *seller_grid_ : *buyer_grid_; }

    // The column widths and row colours kept in the settings, for both grids
    // (the window's load; the grids also read them when they are made).
    void restore_grid_settings();
    // A colour choice of the Setup page, shown at once.
    void apply_row_colours(const GridRowColours& colours);

private:
    void show_layout(ViewTable layout);

    AuctionViews& views_;
    AuctionGrid* seller_grid_;
    AuctionGrid* buyer_grid_;
};

}
