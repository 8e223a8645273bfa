#pragma once

// A bare SQLite connection on a benchmark's book, read-only, with the same
// functions the program's connections have (the user's text order, the
// folded "like"), so a floor runs the program's statements with nothing of
// the program around them.
#include "platform/db/folded_like.h"
#include "platform/db/language_order.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariantList>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace gavelry::bench {

class BareSqlite {
public:
    explicit BareSqlite(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        db::add_language_order(db_);
        db::add_folded_like(db_);
    }
    ~BareSqlite() { sqlite3_close(db_); }
    BareSqlite(const BareSqlite&) = delete;
    BareSqlite& operator=(const BareSqlite&) = delete;

    // Runs the query and reads every value of every row; throws when SQLite
    // refuses it, so a floor that does not run fails its benchmark.
    void read(const QString& sql, const QVariantList& values)
    {
        sqlite3_stmt* st = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        std::vector<QByteArray> held;
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].typeId() == QMetaType::QString) {
                held.push_back(values[i].toString().toUtf8());
                sqlite3_bind_text(st, i + 1, held.back().constData(), int(held.back().size()), SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_int64(st, i + 1, values[i].toLongLong());
            }
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(st)) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_finalize(st);
        if (step != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(db_));
    }

private:
    sqlite3* db_ = nullptr;
};

}
