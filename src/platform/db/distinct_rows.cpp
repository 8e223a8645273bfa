/*
 * Implements the distinct_rows aggregate. step keeps each new combination of its arguments in a
 * Seen list held through SQLite's per-group aggregate context. final writes that list as one
 * compact JSON array of arrays and frees it, and read_distinct_rows parses that text back into
 * QVariant lists. Duplicates are found by a linear scan over every combination kept so far, so the
 * work grows with rows times distinct combinations.
 */
#include "platform/db/distinct_rows.h"

#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

namespace gavelry::db {

namespace {

// One value as met, compared by type and content.
struct Value {
    int type = SQLITE_NULL;
    qint64 whole = 0;
    double fraction = 0;
    std::string bytes;

    // Equal only when the SQLite type matches too, so the integer 1 and the float 1.0 are kept as
    // two combinations.
    bool is(sqlite3_value* v) const
    {
        if (sqlite3_value_type(v) != type)
            return false;
        switch (type) {
        case SQLITE_INTEGER: return sqlite3_value_int64(v) == whole;
        case SQLITE_FLOAT: return sqlite3_value_double(v) == fraction;
        case SQLITE_NULL: return true;
        default: {
            const auto* text = static_cast<const char*>(sqlite3_value_blob(v));
            const size_t size = size_t(sqlite3_value_bytes(v));
            return size == bytes.size() && (size == 0 || std::memcmp(text, bytes.data(), size) == 0);
        }
        }
    }

    static Value of(sqlite3_value* v)
    {
        Value out;
        out.type = sqlite3_value_type(v);
        switch (out.type) {
        case SQLITE_INTEGER: out.whole = sqlite3_value_int64(v); break;
        case SQLITE_FLOAT: out.fraction = sqlite3_value_double(v); break;
        case SQLITE_NULL: break;
        default: {
            // Text as UTF-8; a blob's bytes kept as they are.
            const auto* text = out.type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                                       : static_cast<const char*>(sqlite3_value_blob(v));
            // A null pointer from SQLite is kept as empty bytes rather than read.
            out.bytes.assign(text ? text : "", size_t(sqlite3_value_bytes(v)));
        }
        }
        return out;
    }

    QJsonValue json() const
    {
        switch (type) {
        case SQLITE_INTEGER: return QJsonValue(qint64(whole));
        case SQLITE_FLOAT: return QJsonValue(fraction);
        case SQLITE_NULL: return QJsonValue(QJsonValue::Null);
        default: return QJsonValue(QString::fromUtf8(bytes.data(), qsizetype(bytes.size())));
        }
    }
};

struct Seen {
    std::vector<std::vector<Value>> rows;
};

Seen** slot_of(sqlite3_context* ctx, bool make)
{
    // Only a pointer lives in SQLite's context; SQLite zeroes it when first allocated, so a null
    // pointer means the group's first row. With make false it returns null when no row was
    // stepped.
    return static_cast<Seen**>(sqlite3_aggregate_context(ctx, make ? int(sizeof(Seen*)) : 0));
}

void step(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    Seen** slot = slot_of(ctx, true);
    if (slot && !*slot)
        *slot = new (std::nothrow) Seen;
    if (!slot || !*slot) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    Seen& seen = **slot;
    for (const auto& row : seen.rows) {
        bool same = true;
        // Compares argc values of each kept row, relying on one aggregate call always passing the
        // same number of arguments.
        for (int i = 0; i < argc && same; ++i)
            same = row[size_t(i)].is(argv[i]);
        if (same)
            return;
    }
    std::vector<Value> row;
    row.reserve(size_t(argc));
    for (int i = 0; i < argc; ++i)
        row.push_back(Value::of(argv[i]));
    seen.rows.push_back(std::move(row));
}

void final(sqlite3_context* ctx)
{
    Seen** slot = slot_of(ctx, false);
    // The unique_ptr takes ownership so Seen is freed when final returns; a group with no rows
    // gives "[]".
    const std::unique_ptr<Seen> seen(slot ? *slot : nullptr);
    QJsonArray rows;
    if (seen) {
        for (const auto& row : seen->rows) {
            QJsonArray values;
            for (const Value& v : row)
                values.append(v.json());
            rows.append(values);
        }
    }
    const QByteArray text = QJsonDocument(rows).toJson(QJsonDocument::Compact);
    // SQLITE_TRANSIENT has SQLite copy the text, since the QByteArray ends with this call.
    sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

}

void add_distinct_rows(sqlite3* db)
{
    sqlite3_create_function_v2(db, "distinct_rows", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, step, final,
                               nullptr);
}

std::vector<QVariantList> read_distinct_rows(const QVariant& text)
{
    std::vector<QVariantList> out;
    if (text.isNull())
        return out;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toString().toUtf8());
    for (const QJsonValue row : doc.array()) {
        QVariantList values;
        for (const QJsonValue v : row.toArray()) {
            if (v.isNull())
                values.append(QVariant(QMetaType::fromType<QString>()));
            else if (v.isString())
                values.append(v.toString());
            else if (const double d = v.toDouble(); std::trunc(d) == d && std::abs(d) < 9.0e15)
                values.append(v.toInteger());
            else
                values.append(d);
        }
        out.push_back(std::move(values));
    }
    return out;
}

}
