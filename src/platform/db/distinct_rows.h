#pragma once

#include <QVariant>
#include <QVariantList>
#include <vector>

struct sqlite3;

namespace gavelry::db {

// Adds the aggregate distinct_rows(a, b, …) to this connection (every
// connection the book opens has it): the distinct combinations of its
// arguments over the rows it is given, each once, in the order first met,
// as one text (read back with read_distinct_rows). It keeps the few
// combinations in memory, so a count gathers them in its own pass, with no
// sort and no second read.
void add_distinct_rows(sqlite3* db);

// The combinations the aggregate gave, each a list of its values (whole
// numbers as qint64, fractions as double, texts as QString, null as a null
// QString, as the driver reads them). None for a null or unreadable text.
std::vector<QVariantList> read_distinct_rows(const QVariant& text);

}
