#pragma once

#include <QString>

namespace gavelry::db {
class FieldList;
class Record;
}

namespace gavelry::views {

// Where a table's rows keep what their amounts' currency comes from: the
// row's own site, the site the program listed it on and a sale row's own
// currency (-1: the table has no such field). Found once per read, so a grid painting many rows
// looks no name up per cell.
struct RowSites {
    int site = -1;
    int listed = -1;
    int currency = -1;

    static RowSites of(const db::FieldList& fields);
    // The sign beside the row's amounts ("$", "£"); empty where the book
    // knows neither site, which shows the regional form.
    QString sign(const db::Record& row) const;
};

// The same for one row, its fields looked up by name.
QString row_currency_sign(const db::Record& row);

}
