#pragma once

#include "platform/report/display_list.h"

#include <QString>
#include <vector>

namespace gavelry::report {

// Exporters from the generated pages. Each writes exactly the given path and
// throws std::runtime_error (with the reason) when it cannot.

// One HTML document: every page a block of positioned text.
void write_html(const DisplayList& list, const QString& path);

// The spreadsheet and text exports are tables: one heading line (the first
// page's header), then one line per printed line of the report; columns in
// the layout's left-to-right order, taken from its widest detail line.

// A worksheet: amounts are numbers in the currency format, exact to the
// cent; dates are dates; text is text. A text longer than a cell holds
// (32,767 characters) is cut there; returns how many were.
int write_xlsx(const DisplayList& list, const QString& path);
// Delimited text: "," between fields; a field holding a delimiter, a quote
// or a line end is quoted, and a text a spreadsheet would take for a formula
// gets a leading apostrophe.
void write_text(const DisplayList& list, const QString& path);

// The table both exports write: each row a cell per column, null where empty.
std::vector<std::vector<std::vector<const DisplayItem*>>> table_of(const DisplayList& list);

}
