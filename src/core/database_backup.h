#pragma once

#include <QDateTime>
#include <QString>

namespace gavelry::db {
class Database;
struct WorkCount;
}

namespace gavelry::core {

// Copies the open book to backup/ beside it, named after the book with the
// date and time ("lv-20261212-143000.mdb"), through SQLite's backup so the
// copy is consistent; `count` follows its pages. Returns the new file's
// path; throws db::DbError.
QString make_backup(db::Database& book, const QDateTime& at, db::WorkCount* count = nullptr);

}
