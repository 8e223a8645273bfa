#pragma once

// The floor's own connection on a benchmark's book, opened as the program
// opens a reader, so a condition of the program's (the folded "like", the
// language order) calls the same functions; its statements run bare, row by row.
#include "platform/db/book_versions.h"
#include "platform/db/database.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace gavelry::bench {

// Throws unless SQLite answered `wanted`: a floor that failed timed nothing,
// and its benchmark must fail.
inline void floor_must(sqlite3* db, int answer, int wanted = SQLITE_OK)
{
    if (answer != wanted)
        throw std::runtime_error(std::string("the floor failed: ") + sqlite3_errmsg(db));
}

class BareSqlite {
public:
    explicit BareSqlite(const QString& path) : book_(db::Database::open_reader(path)), db_(db::native_handle(book_)) {}

    // What a read found: its rows and the first value of the first row, or
    // why it failed (a floor that failed timed nothing).
    struct Read {
        qint64 rows = 0;
        qint64 first = 0;
        QString failure;
    };

    // Runs the query and reads every value of every row.
    Read read(const QString& sql, const QVariantList& values)
    {
        Read out;
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
            out.failure = QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" (") + sql + QLatin1Char(')');
            return out;
        }
        std::vector<QByteArray> held;
        held.reserve(size_t(values.size()));
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QString) {
                held.push_back(values[i].toString().toUtf8());
                sqlite3_bind_text(st, i + 1, held.back().constData(), int(held.back().size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
            }
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            if (out.rows++ == 0)
                out.first = sqlite3_column_int64(st, 0);
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        if (rc != SQLITE_DONE)
            out.failure = QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" (") + sql + QLatin1Char(')');
        sqlite3_finalize(st);
        return out;
    }

    // The same, for a floor that must fail its benchmark when SQLite refuses it.
    void read_or_throw(const QString& sql, const QVariantList& values)
    {
        if (const Read r = read(sql, values); !r.failure.isEmpty())
            throw std::runtime_error(r.failure.toStdString());
    }

    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

private:
    db::Database book_;
    sqlite3* db_ = nullptr;
};

}
