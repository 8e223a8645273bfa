#pragma once

#include <QString>

namespace gavelry::db {

class Database;
struct WorkCount;

// Copies the whole book to a new file through SQLite's backup, from one state
// of the book however long it takes; `count` follows its pages. The copy
// takes its name only once whole and synced, and stands alone: no log, no
// side file. Throws DbError, leaving no part of a copy.
void backup_book(Database& book, const QString& target_path, WorkCount* count = nullptr);

}
