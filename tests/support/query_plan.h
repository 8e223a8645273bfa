#pragma once

#include "platform/db/book_versions.h"
#include "platform/db/database.h"

#include <QString>
#include <QStringList>
#include <sqlite3.h>

namespace gavelry::test {

// SQLite's plan of `sql` as prepared, its values unbound, one step a line.
inline QString plan_of(db::Database& db, const QString& sql)
{
    QString plan;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
    if (sqlite3_prepare_v2(db::native_handle(db), text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
        return QStringLiteral("(no plan: ") + QString::fromUtf8(sqlite3_errmsg(db::native_handle(db))) + QLatin1Char(')');
    while (sqlite3_step(st) == SQLITE_ROW)
        plan += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + QLatin1Char('\n');
    sqlite3_finalize(st);
    return plan;
}

// The statements run on the connection while it lives (as prepared, their
// values unbound), triggers' own steps left out.
class StatementLog {
public:
    explicit StatementLog(db::Database& db) : handle_(db::native_handle(db))
    {
        sqlite3_trace_v2(handle_, SQLITE_TRACE_STMT, &StatementLog::traced, this);
    }
    ~StatementLog() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    QStringList run;

    // Each statement once, in the order first run.
    QStringList distinct() const
    {
        QStringList once = run;
        once.removeDuplicates();
        return once;
    }

private:
    static int traced(unsigned, void* self, void* stmt, void* text)
    {
        const QString sql = QString::fromUtf8(static_cast<const char*>(text));
        if (!sql.startsWith(QLatin1String("--")))
            static_cast<StatementLog*>(self)->run << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
        return 0;
    }
    sqlite3* handle_;
};

}
