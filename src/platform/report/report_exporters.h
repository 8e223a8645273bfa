#pragma once

#include "platform/report/display_list.h"

#include <QString>

namespace gavelry::report {

// Exporters from the generated pages. Each writes exactly the given path and
// throws std::runtime_error (with the reason) when it cannot.

// One HTML document: every page a block of positioned text.
void write_html(const DisplayList& list, const QString& path);
// A worksheet with a row per printed line; amounts are numbers.
void write_xlsx(const DisplayList& list, const QString& path);
// Delimited text: "," between the fields of a line, ";" between pages; a
// field holding a delimiter, a quote or a line end is quoted.
void write_text(const DisplayList& list, const QString& path);

}
