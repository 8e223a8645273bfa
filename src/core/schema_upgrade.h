#pragma once

#include <QStringList>

namespace gavelry::db { class Database; }

namespace gavelry::core {

// Brings a book of an older layout up to the current one: adds the tables and
// fields it lacks (with their types and defaults) and the indexes, all in one
// transaction. Rows and existing fields are left as they are.
// Returns what was added, one line each.
QStringList upgrade_book(db::Database& book);

}
