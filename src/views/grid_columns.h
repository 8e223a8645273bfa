#pragma once

#include "views/sort_order.h"
#include "views/view_table.h"

#include <QString>
#include <optional>
#include <span>

namespace gavelry::views {

enum class ColumnFormat { text, yes_no, currency, date, number };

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
};

// The columns of seller_grid and buyer_grid, by index.
std::span<const GridColumn> grid_columns(ViewTable grid);

// The settings section that keeps the grid's column widths.
QString column_width_section(ViewTable grid);

// The order a header click asks for, or nullopt for a column that does not sort.
std::optional<SortOrder> column_sort(ViewTable grid, int column, bool descending);

}
