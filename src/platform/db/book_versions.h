#pragma once

#include <QtGlobal>

class QSqlDatabase;
struct sqlite3;

namespace gavelry::db {

class Database;

// Counters SQLite keeps for the book, read straight on the connection's
// handle: a view switch asks for them, and the driver's prepare costs more
// than the read.

// The connection's SQLite handle; nullptr when the driver gives none.
sqlite3* native_handle(Database& db);
sqlite3* native_handle(const QSqlDatabase& connection);

// Changes when another connection commits to the book.
qint64 data_version(Database& db);
// The schema cookie: changes whenever any connection changes a table.
qint64 schema_version(Database& db);

}
