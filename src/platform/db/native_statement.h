#pragma once

// Inside the database layer only: statements on the connection's own SQLite
// handle, for the loops where the driver's per-value work costs more than
// SQLite's.
#include "platform/db/db_error.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>
#include <sqlite3.h>

namespace gavelry::db {

// The statement prepared on the connection's own SQLite handle; values are
// bound the way Qt's driver binds them, so what is stored is the same.
struct NativeStatement {
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;

    NativeStatement() = default;
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;
    ~NativeStatement() { sqlite3_finalize(stmt); }

    // nullptr when the driver gives no SQLite handle.
    static std::unique_ptr<NativeStatement> prepare(const QSqlDatabase& connection, const QString& sql);
    qint64 execute(const QVariantList& values, const QString& sql, QVariant& last_insert_id);
    DbError error(int code, const QString& sql) const;
    void bind(int index, const QVariant& value, const QString& sql);
};

}
