#include "platform/db/book_versions.h"

#include "platform/db/database.h"

#include <QSqlDriver>
#include <memory>
#include <optional>
#include <sqlite3.h>

namespace gavelry::db {

sqlite3* native_handle(Database& db)
{
    return native_handle(db.connection());
}

sqlite3* native_handle(const QSqlDatabase& connection)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    // Qt's SQLite driver hands its handle over in a QVariant typed "sqlite3*"; any other type, or
    // no handle, gives nullptr.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

namespace {

std::optional<qint64> native_pragma(Database& db, const char* pragma)
{
    sqlite3* native = native_handle(db);
    if (!native)
        return std::nullopt;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(native, pragma, -1, &st, nullptr) != SQLITE_OK)
        return std::nullopt;
    // Finalizes the statement on every return after a successful prepare.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owned(st, sqlite3_finalize);
    if (sqlite3_step(st) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int64(st, 0);
}

qint64 read_pragma(Database& db, const char* pragma)
{
    if (const auto v = native_pragma(db, pragma))
        return *v;
    return db.scalar(QString::fromLatin1(pragma)).toLongLong();
}

}

qint64 data_version(Database& db)
{
    return read_pragma(db, "PRAGMA data_version");
}

qint64 schema_version(Database& db)
{
    return read_pragma(db, "PRAGMA schema_version");
}

}
