#pragma once

#include "views/sort_order.h"
#include "views/view_table.h"

namespace gavelry::core {
class SettingsStore;
}

#include <QColor>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>
#include <span>

namespace gavelry::views {

// An item number is shown as text and takes only what an eBay item number is.
enum class ColumnFormat { text, item_number, yes_no, currency, date, number };

enum class ColumnSort {
    none,
    field,       // by the column's own field
    ae_compound, // contact, response, payment in the clicked direction, then status date ascending
};

struct GridColumn {
    const char* caption;
    const char* field;
    ColumnFormat format;
    const char* tip; // nullptr: the header offers no tip
    ColumnSort sort;
    int width; // designed width in pixels at 96 DPI
};

// The columns of seller_grid and buyer_grid, by index.
std::span<const GridColumn> grid_columns(ViewTable grid);

// The item number, the price and the two dates: the record page locks their
// boxes outside the advanced edit mode, and the grid's cells follow them.
bool locked_outside_advanced_edit(const GridColumn& column);

// The item number, the price and the two dates take what the record page's
// boxes of their fields take, and a refusal says it in the record page's
// words ("\"Price\" must be an amount with at most two decimals."), naming
// the box as the record page captions it; `sign` is the row's currency's.
QString locked_cell_refusal(const GridColumn& column, const QString& typed, const QLocale& locale, const QString& sign = {});

// The refusal of a text typed into a cell of the column: the column named
// first, then the text quoted up to 40 characters ("…" for the rest), so the
// box stays a line whatever was typed.
QString cell_refusal(const GridColumn& column, const QString& typed);

// The settings section that keeps the grid's column widths.
QString column_width_section(ViewTable grid);

// A cell's text: an amount in the user's currency form with the sign of its
// row's currency (`sign`; empty: the regional one), dates as the record
// panel shows them, numbers plainly; Null is blank. yes/no cells are check boxes.
QString cell_text(ColumnFormat format, const QVariant& value, const QLocale& locale, const QString& sign = {});

// Background colours of the grids' even rows (0, 2, ...) and odd rows, from
// "Screen" "Evengrid" and "Oddgrid"; a colour not stored keeps the designed one.
struct GridRowColours {
    QColor even;
    QColor odd;
};
GridRowColours designed_row_colours();
GridRowColours grid_row_colours(const core::SettingsStore& settings);

// The order a header click asks for, or nullopt for a column that does not sort.
std::optional<SortOrder> column_sort(ViewTable grid, int column, bool descending);

// The header that stands for the order the rows are in: the column whose
// click gives exactly this order, and its direction; nullopt when none does.
struct SortedColumn {
    int column;
    bool descending;
};
std::optional<SortedColumn> sorted_column(ViewTable grid, const SortOrder& order);

}
