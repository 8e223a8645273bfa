#include "platform/db/data_control.h"

#include "platform/db/book_versions.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/distinct_rows.h"
#include "platform/db/native_statement.h"
#include "platform/db/stops_when.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <thread>

namespace gavelry::db {

namespace {
// One page is about a screen of a grid, so a view switch reads one page
// (or two in a tall window), and a header click shows its first screen
// after reading that many rows.
constexpr qint64 page_size = 32;
constexpr size_t max_pages = 128;
// At most this many rows of a large table found by an index are read whole
// rather than paged along the order's index (a few milliseconds by rowid).
constexpr qint64 few_rows = 2048;
// Page statements kept per connection: a header click goes back and forth
// between two orders, a status switch among a handful of conditions.
constexpr size_t max_page_statements = 16;

// Whether the order's last term runs downwards ("… DESC").
bool last_term_descending(const QString& order_sql)
{
    const QString order = order_sql.trimmed();
    return order.endsWith(QLatin1String(" desc"), Qt::CaseInsensitive);
}

// The view's order with its tie break, each term an expression ("+field",
// the field's collation kept) that no index gives: a whole read then finds
// the rows as the view's condition is best found, as its count finds them,
// and sorts what it found, rather than looking each row of the account up
// in the order of an index. An order whose terms are not plain fields stays.
QString order_sorted_after_reading(const QString& order_sql)
{
    const QString order = order_sql.trimmed();
    if (!order.startsWith(QLatin1String("order by"), Qt::CaseInsensitive))
        return order_with_tie_break(order_sql);
    QStringList terms;
    for (QString term : order.mid(8).split(QLatin1Char(','))) {
        term = term.trimmed();
        if (term.isEmpty() || term.contains(QLatin1Char('(')) || term.startsWith(QLatin1Char('+')))
            return order_with_tie_break(order_sql);
        terms << QLatin1Char('+') + term;
    }
    return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(", rowid")
           + (last_term_descending(order) ? QStringLiteral(" DESC") : QString());
}

// The exact reverse of the view's order with its tie break: each term's
// direction turned, and the rowid last, turned too. Nullopt for an order
// whose terms are not plain "field [ASC|DESC]".
std::optional<QString> reversed_order(const QString& order_sql)
{
    QString order = order_sql.trimmed();
    if (order.isEmpty())
        return QStringLiteral("ORDER BY rowid DESC");
    if (!order.startsWith(QLatin1String("order by"), Qt::CaseInsensitive))
        return std::nullopt;
    QStringList terms;
    for (QString term : order.mid(8).split(QLatin1Char(','))) {
        term = term.trimmed();
        QStringList words = term.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || words.front().contains(QLatin1Char('(')))
            return std::nullopt;
        if (words.size() == 1)
            words << QStringLiteral("ASC");
        if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
            words[1] = QStringLiteral("ASC");
        else if (words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)
            words[1] = QStringLiteral("DESC");
        else
            return std::nullopt;
        terms << words.join(QLatin1Char(' '));
    }
    return QStringLiteral("ORDER BY ") + terms.join(QStringLiteral(", ")) + QStringLiteral(", rowid")
           + (last_term_descending(order) ? QString() : QStringLiteral(" DESC"));
}

// A column as Qt's SQLite driver gives it, so a row read here equals one
// read through a QSqlQuery.
QVariant column_value(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_NULL: return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const char* bytes = static_cast<const char*>(sqlite3_column_blob(st, i));
        return QByteArray(bytes, sqlite3_column_bytes(st, i));
    }
    default: {
        // Plain ASCII text (most of a row) is taken as it is stored; any
        // other text goes through SQLite's own UTF-16, as the driver's does.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        if (std::all_of(bytes, bytes + size, [](char c) { return (static_cast<unsigned char>(c) & 0x80) == 0; }))
            return QString::fromLatin1(bytes, size);
        const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, i));
        return QString(text, sqlite3_column_bytes16(st, i) / qsizetype(sizeof(QChar)));
    }
    }
}

// The row of `rowid` through the held "SELECT * … WHERE rowid = ?", as many
// values as the view has fields; nothing when the row is gone. The
// statement is left reset.
std::optional<std::vector<QVariant>> row_by_rowid(NativeStatement& one, qint64 rowid, int columns, const QString& table)
{
    sqlite3_bind_int64(one.stmt, 1, rowid);
    const int found = sqlite3_step(one.stmt);
    if (found != SQLITE_ROW && found != SQLITE_DONE)
        throw one.error(found, table);
    std::optional<std::vector<QVariant>> vals;
    if (found == SQLITE_ROW) {
        vals.emplace();
        vals->reserve(size_t(columns));
        const int read = std::min(columns, sqlite3_column_count(one.stmt));
        for (int c = 0; c < read; ++c)
            vals->push_back(column_value(one.stmt, c));
        vals->resize(size_t(columns));
    }
    sqlite3_reset(one.stmt);
    return vals;
}

// The terms of "ORDER BY …" with the tie break, each an expression and
// whether it runs downwards; nullopt for an order whose terms are not a
// plain expression (with its collation) and a direction.
struct OrderTerm {
    QString expression;
    bool descending = false;
};
std::optional<std::vector<OrderTerm>> order_terms(const QString& order_sql)
{
    const QString order = order_sql.trimmed();
    std::vector<OrderTerm> terms;
    if (!order.isEmpty()) {
        if (!order.startsWith(QLatin1String("order by"), Qt::CaseInsensitive))
            return std::nullopt;
        for (const QString& term : order.mid(8).split(QLatin1Char(','))) {
            QStringList words = term.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.isEmpty() || term.contains(QLatin1Char('(')) || term.contains(QLatin1Char('\'')))
                return std::nullopt;
            bool descending = false;
            if (words.back().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0) {
                descending = true;
                words.removeLast();
            } else if (words.back().compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0) {
                words.removeLast();
            }
            if (words.isEmpty())
                return std::nullopt;
            terms.push_back({words.join(QLatin1Char(' ')), descending});
        }
    }
    terms.push_back({QStringLiteral("rowid"), last_term_descending(order)});
    return terms;
}

QString where_sql(const QString& table, const SqlCondition& where)
{
    QString sql = QStringLiteral(" FROM \"") + table + QLatin1Char('"');
    if (!where.empty())
        sql += QStringLiteral(" WHERE ") + where.sql;
    return sql;
}

// What a whole read gives: the view's rowids in order, and its sum when
// asked, with the distinct kinds of the rows the sum takes.
struct WholeRead {
    std::vector<qint64> rowids;
    std::optional<QVariant> sum;
    std::vector<QVariantList> kinds;
};

// The view's rowids in order, on this connection's own handle, appended to
// `rowids` (whose room the caller may have made). With `summed_sql` (the
// rowid and the value the sum counts, in the same order, then `kinds` > 0:
// whether the sum takes the row, and that many columns of its kind) the sum
// comes from the same pass while every value is a whole number, as SQLite's
// SUM gives it, else from `sum_sql`; the kinds always do.
WholeRead read_whole_on(Database& db, const QString& rowids_sql, const QString& summed_sql, int kinds, const QString& sum_sql,
                        const QVariantList& values, std::vector<qint64> rowids = {})
{
    WholeRead out;
    out.rowids = std::move(rowids);
    const QString& sql = summed_sql.isEmpty() ? rowids_sql : summed_sql;
    auto st = NativeStatement::prepare(db.connection(), sql);
    if (!st)
        throw DbError(DbErrorCode::Other, QStringLiteral("The book's connection gives no SQLite handle."));
    if (sqlite3_bind_parameter_count(st->stmt) != values.size())
        throw DbError(DbErrorCode::Other, QStringLiteral("Parameter count mismatch (") + sql + QLatin1Char(')'));
    for (int i = 0; i < values.size(); ++i)
        st->bind(i + 1, values[i], sql);
    const bool summing = !summed_sql.isEmpty();
    bool whole_numbers = true;
    bool any = false;
    qint64 total = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st->stmt)) == SQLITE_ROW) {
        out.rowids.push_back(sqlite3_column_int64(st->stmt, 0));
        if (kinds > 0 && sqlite3_column_int(st->stmt, 2) != 0) {
            QVariantList kind;
            kind.reserve(kinds);
            for (int c = 3; c < 3 + kinds; ++c)
                kind.append(column_value(st->stmt, c));
            if (std::find(out.kinds.begin(), out.kinds.end(), kind) == out.kinds.end())
                out.kinds.push_back(std::move(kind));
        }
        if (!summing || !whole_numbers)
            continue;
        switch (sqlite3_column_type(st->stmt, 1)) {
        case SQLITE_NULL: break;
        case SQLITE_INTEGER:
            any = true;
            if (__builtin_add_overflow(total, qint64(sqlite3_column_int64(st->stmt, 1)), &total))
                whole_numbers = false;
            break;
        default: whole_numbers = false;
        }
    }
    if (rc != SQLITE_DONE)
        throw st->error(rc, sql);
    // No read stays open on the book, and no bound text outlives its string.
    st.reset();
    if (summing)
        out.sum = whole_numbers && any ? QVariant(total) : db.scalar(sum_sql, values);
    return out;
}

// An order whose every term is a column the table declares for whole
// numbers (a tick, a price in cents): its keys are read unsorted and put in
// order here, as SQLite orders them, which costs far less than SQLite's own
// sort where an index holds the keys.
struct WholeNumberOrder {
    // "SELECT rowid, key, … FROM … WHERE …"
    QString keys_sql;
    std::vector<bool> descending;
};
constexpr size_t max_whole_number_keys = 4;

std::optional<WholeNumberOrder> whole_number_order(Database& db, const QString& table, const QString& order_sql,
                                                   const QString& from_where)
{
    const QString order = order_sql.trimmed();
    if (!order.startsWith(QLatin1String("order by"), Qt::CaseInsensitive))
        return std::nullopt;
    std::map<QString, QString> types;
    for (const Record& r : db.rows(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table}))
        types[r.value_at(0).toString().toLower()] = r.value_at(1).toString().toUpper();
    WholeNumberOrder out;
    QStringList keys;
    for (const QString& term : order.mid(8).split(QLatin1Char(','))) {
        const QStringList words = term.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2)
            return std::nullopt;
        QString field = words.front();
        if (field.size() > 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')))
            field = field.mid(1, field.size() - 2);
        if (field.contains(QLatin1Char('"')) || field.contains(QLatin1Char('(')))
            return std::nullopt;
        // A column of INTEGER affinity holds whole numbers unless given text
        // that is no number, or a fraction; such a value is met when read.
        const auto type = types.find(field.toLower());
        if (type == types.end() || !type->second.contains(QLatin1String("INT")))
            return std::nullopt;
        const QString direction = words.size() == 2 ? words[1].toUpper() : QStringLiteral("ASC");
        if (direction != QLatin1String("ASC") && direction != QLatin1String("DESC"))
            return std::nullopt;
        keys << QLatin1Char('"') + field + QLatin1Char('"');
        out.descending.push_back(direction == QLatin1String("DESC"));
    }
    if (keys.isEmpty() || size_t(keys.size()) > max_whole_number_keys)
        return std::nullopt;
    out.keys_sql = QStringLiteral("SELECT rowid, ") + keys.join(QStringLiteral(", ")) + from_where;
    return out;
}

// The view's rowids in the order's order, into `rowids`: no value before
// any number ascending and after it descending, ties by rowid the way the
// last key runs. False (and
// `rowids` emptied) when a key holds anything but a whole number.
bool read_sorted_here(Database& db, const WholeNumberOrder& order, const QVariantList& values, std::vector<qint64>& rowids)
{
    struct Entry {
        qint64 rowid;
        std::array<qint64, max_whole_number_keys> key;
        unsigned missing;
    };
    std::vector<Entry> entries;
    {
        auto st = NativeStatement::prepare(db.connection(), order.keys_sql);
        if (!st)
            throw DbError(DbErrorCode::Other, QStringLiteral("The book's connection gives no SQLite handle."));
        if (sqlite3_bind_parameter_count(st->stmt) != values.size())
            throw DbError(DbErrorCode::Other, QStringLiteral("Parameter count mismatch (") + order.keys_sql + QLatin1Char(')'));
        for (int i = 0; i < values.size(); ++i)
            st->bind(i + 1, values[i], order.keys_sql);
        entries.reserve(rowids.capacity());
        const int keys = int(order.descending.size());
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(st->stmt)) == SQLITE_ROW) {
            Entry e{sqlite3_column_int64(st->stmt, 0), {}, 0};
            for (int k = 0; k < keys; ++k) {
                switch (sqlite3_column_type(st->stmt, k + 1)) {
                case SQLITE_INTEGER: e.key[size_t(k)] = sqlite3_column_int64(st->stmt, k + 1); break;
                case SQLITE_NULL: e.missing |= 1u << k; break;
                default: rowids.clear(); return false;
                }
            }
            entries.push_back(e);
        }
        if (rc != SQLITE_DONE)
            throw st->error(rc, order.keys_sql);
    }
    const auto before = [&](const Entry& a, const Entry& b) {
        for (size_t k = 0; k < order.descending.size(); ++k) {
            const bool a_missing = a.missing & (1u << k), b_missing = b.missing & (1u << k);
            if (a_missing != b_missing)
                return order.descending[k] ? b_missing : a_missing;
            if (a_missing || a.key[k] == b.key[k])
                continue;
            return order.descending[k] ? a.key[k] > b.key[k] : a.key[k] < b.key[k];
        }
        return order.descending.back() ? a.rowid > b.rowid : a.rowid < b.rowid;
    };
    std::sort(entries.begin(), entries.end(), before);
    rowids.clear();
    for (const Entry& e : entries)
        rowids.push_back(e.rowid);
    return true;
}

// Whether SQLite answers `sql` from indexes alone, never reading a row.
bool reads_only_indexes(Database& db, const QString& sql, const QVariantList& values)
{
    for (const Record& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values)) {
        const QString detail = r.value_at(3).toString();
        if ((detail.startsWith(QLatin1String("SCAN ")) || detail.startsWith(QLatin1String("SEARCH ")))
            && !detail.contains(QLatin1String("COVERING INDEX")))
            return false;
    }
    return true;
}

// The whole read on `db`: sorted here when the order allows it, else by SQLite.
WholeRead read_whole_here(Database& db, const std::optional<WholeNumberOrder>& sort_here, const QString& rowids_sql,
                          const QString& summed_sql, int kinds, const QString& sum_sql, const QVariantList& values,
                          std::vector<qint64> rowids)
{
    if (sort_here && summed_sql.isEmpty() && read_sorted_here(db, *sort_here, values, rowids)) {
        WholeRead out;
        out.rowids = std::move(rowids);
        return out;
    }
    return read_whole_on(db, rowids_sql, summed_sql, kinds, sum_sql, values, std::move(rowids));
}

// One read transaction over the statements of its life, so that they see the
// same book; none inside a transaction already open.
class ReadSnapshot {
public:
    explicit ReadSnapshot(Database& db) : db_(db)
    {
        sqlite3* handle = native_handle(db_);
        if (handle && sqlite3_get_autocommit(handle)) {
            db_.execute(QStringLiteral("BEGIN"));
            open_ = true;
        }
    }
    ~ReadSnapshot()
    {
        if (!open_)
            return;
        try {
            db_.execute(QStringLiteral("COMMIT"));
        } catch (const DbError&) {
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    Database& db_;
    bool open_ = false;
};

// The whole read, its sum (and the kinds of the rows it takes) from
// `counted_sql` ("SELECT sum, kinds FROM … WHERE …") when given: that pass
// goes over an index alone, and the read then sorts the rowids alone.
WholeRead read_whole_counted(Database& db, const std::optional<WholeNumberOrder>& sort_here, const QString& rowids_sql,
                             const QString& summed_sql, int kinds, const QString& sum_sql, const QString& counted_sql,
                             const QVariantList& values, std::vector<qint64> rowids)
{
    if (counted_sql.isEmpty())
        return read_whole_here(db, sort_here, rowids_sql, summed_sql, kinds, sum_sql, values, std::move(rowids));
    const ReadSnapshot snapshot(db);
    QVariant sum;
    QVariant kinds_read;
    {
        Statement st = db.prepare(counted_sql);
        st.query(values);
        if (st.next()) {
            sum = st.value(0);
            if (kinds > 0)
                kinds_read = st.value(1);
        }
    }
    WholeRead out = read_whole_here(db, sort_here, rowids_sql, {}, 0, {}, values, std::move(rowids));
    out.sum = sum;
    out.kinds = read_distinct_rows(kinds_read);
    return out;
}
}

QString order_with_tie_break(const QString& order_sql)
{
    const QString order = order_sql.trimmed();
    if (order.isEmpty())
        return QStringLiteral("ORDER BY rowid");
    return order + (last_term_descending(order) ? QStringLiteral(", rowid DESC") : QStringLiteral(", rowid"));
}

// Statements on the connection's SQLite handle, prepared once: a page read
// is one index walk for the rowids and a look-up of each row. They are made
// again when the connection or the book's schema changes (a column added by
// another connection changes what "*" reads).
struct DataControl::PageStatements {
    sqlite3* db = nullptr;
    qint64 schema = -1;
    std::map<QString, std::unique_ptr<NativeStatement>> rowids;
    QString row_table;
    std::unique_ptr<NativeStatement> row;
};

DataControl::DataControl(Database& db) : db_(db), fields_(std::make_shared<const FieldList>(QStringList{}))
{
}

DataControl::~DataControl() = default;

void DataControl::set_record_source(const QString& table, const SqlCondition& where, const QString& order_sql)
{
    ++generation_;
    count_ticket_ = 0;
    table_ = table;
    where_ = where;
    order_sql_ = order_sql;
}

QString DataControl::select_sql() const
{
    return where_sql(table_, where_);
}

QString DataControl::sum_sql() const
{
    QString sql = QStringLiteral("SUM(\"") + sum_field_ + QStringLiteral("\")");
    if (!sum_condition_.isEmpty())
        sql += QStringLiteral(" FILTER (WHERE ") + sum_condition_ + QLatin1Char(')');
    return sql;
}

QString DataControl::kinds_condition() const
{
    // A row with no amount adds nothing to the sum, so no currency either
    // (a new book's empty row beside its first imported listings).
    QString condition = QLatin1Char('"') + sum_field_ + QStringLiteral("\" IS NOT NULL");
    if (!sum_condition_.isEmpty())
        condition += QStringLiteral(" AND (") + sum_condition_ + QLatin1Char(')');
    return condition;
}

QString DataControl::kinds_sql() const
{
    if (sum_kind_fields_.isEmpty())
        return {};
    QStringList columns;
    for (const QString& kind : sum_kind_fields_)
        columns << (fields_->index_of(kind) >= 0 ? QLatin1Char('"') + kind + QLatin1Char('"') : QStringLiteral("NULL"));
    return QStringLiteral("distinct_rows(") + columns.join(QStringLiteral(", ")) + QStringLiteral(") FILTER (WHERE ")
           + kinds_condition() + QLatin1Char(')');
}

QString DataControl::count_sql(bool with_sum, const QString& kinds) const
{
    if (!with_sum)
        return QStringLiteral("SELECT count(*)") + select_sql();
    return QStringLiteral("SELECT count(*), ") + sum_sql() + QStringLiteral(", total_changes()")
           + (kinds.isEmpty() ? QString() : QStringLiteral(", ") + kinds) + select_sql();
}

QVariant DataControl::read_sum(const QString& table, const SqlCondition& where)
{
    return db_.scalar(QStringLiteral("SELECT ") + sum_sql() + where_sql(table, where), where.values);
}

// The rows of a whole read. Rows that a covering index finds (the count
// reads no row) are looked up in rowid order, one pass along the table
// rather than a jump across it for each row in the index's order.
bool DataControl::counted_from_index() const
{
    return !where_.empty() && !count_scans_ && count_planned_sql_ == QStringLiteral("SELECT count(*)") + select_sql();
}

bool DataControl::table_holds(qint64 rows)
{
    return db_.scalar(QStringLiteral("SELECT max(rowid) FROM \"") + table_ + QLatin1Char('"')).toLongLong() >= rows;
}

QString DataControl::whole_read_from() const
{
    if (!counted_from_index())
        return select_sql();
    return QStringLiteral(" FROM \"") + table_ + QStringLiteral("\" WHERE rowid IN (SELECT rowid") + select_sql() + QLatin1Char(')');
}

QString DataControl::rowids_sql() const
{
    return QStringLiteral("SELECT rowid") + select_sql() + QLatin1Char(' ') + order_with_tie_break(order_sql_);
}

bool DataControl::needs_whole_read(qint64 schema)
{
    const QString sql = rowids_sql();
    if (sql == planned_sql_ && schema == planned_schema_)
        return planned_whole_;
    bool whole = false;
    try {
        // A condition no index tells reads every row of its part of the table
        // to count them. Another order of the same rows is counted the same way.
        const QString count_sql = QStringLiteral("SELECT count(*)") + select_sql();
        if (count_sql != count_planned_sql_ || schema != planned_schema_) {
            const bool scans = !reads_only_indexes(db_, count_sql, where_.values);
            count_planned_sql_ = count_sql;
            count_scans_ = scans;
        }
        whole = count_scans_;
        // An order no index gives sorts every row of the view for each page;
        // one an index gives only in part ("FOR RIGHT PART OF ORDER BY")
        // sorts each run of equal keys it passes, the whole view for a tick.
        for (const Record& r : db_.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, where_.values)) {
            const QString detail = r.value_at(3).toString();
            if (detail.contains(QLatin1String("TEMP B-TREE")) && detail.contains(QLatin1String("ORDER BY")))
                whole = true;
        }
    } catch (const DbError&) {
        // A view the book cannot read fails where it always did: its count, or its first page.
        count_planned_sql_.clear();
        return false;
    }
    planned_sql_ = sql;
    planned_schema_ = schema;
    planned_whole_ = whole;
    return whole;
}

void DataControl::read_whole(bool with_sum, bool here)
{
    const QString sql = rowids_sql();
    const qint64 version = db::data_version(db_);
    const qint64 changes = db_.total_changes();
    // The same view of an unchanged book keeps its order.
    if (!with_sum && kept_ && kept_sql_ == sql && kept_values_ == where_.values && kept_version_ == version
        && kept_changes_ == changes) {
        count_ = qint64(kept_->size());
        return;
    }
    kept_.reset();
    const QString sum_text = with_sum ? QStringLiteral("SELECT ") + sum_sql() + select_sql() : QString();
    QString summed;
    const int kinds = with_sum ? int(sum_kind_fields_.size()) : 0;
    if (with_sum) {
        const QString field = QLatin1Char('"') + sum_field_ + QLatin1Char('"');
        const QString taken = QStringLiteral("CASE WHEN (") + sum_condition_ + QStringLiteral(") THEN ");
        summed = QStringLiteral("SELECT rowid, ")
                 + (sum_condition_.isEmpty() ? field : taken + field + QStringLiteral(" END"));
        if (kinds > 0) {
            // The kinds come from the same pass as the sum, over the same rows.
            summed += QStringLiteral(", CASE WHEN ") + kinds_condition() + QStringLiteral(" THEN 1 ELSE 0 END");
            for (const QString& kind : sum_kind_fields_)
                summed += db_.has_column(table_, kind) ? QStringLiteral(", \"") + kind + QLatin1Char('"') : QStringLiteral(", NULL");
        }
        summed += whole_read_from() + QLatin1Char(' ') + order_sorted_after_reading(order_sql_);
    }
    const QString read_sql = QStringLiteral("SELECT rowid") + whole_read_from() + QLatin1Char(' ') + order_sorted_after_reading(order_sql_);
    const QVariantList values = where_.values;
    // Rows an index alone counts give their sum and kinds from one pass over
    // that index, as a paged view's count does; the read then sorts their
    // rowids alone, not every row's sum and kinds beside its sort key.
    QString counted;
    if (with_sum && counted_from_index()) {
        const QString kinds_of_rows = kinds_sql();
        counted = QStringLiteral("SELECT ") + sum_sql() + QStringLiteral(", ")
                  + (kinds_of_rows.isEmpty() ? QStringLiteral("NULL") : kinds_of_rows) + select_sql();
        summed.clear();
    }
    // The same rows in another order of whole numbers are sorted here.
    std::optional<WholeNumberOrder> sort_here;
    if (summed.isEmpty()) {
        sort_here = whole_number_order(db_, table_, order_sql_, select_sql());
        // Keys an index holds are read from it; others from the rows, in rowid order.
        if (sort_here && !reads_only_indexes(db_, sort_here->keys_sql, values))
            sort_here = whole_number_order(db_, table_, order_sql_, whole_read_from());
    }
    WholeRead read;
    sqlite3* handle = native_handle(db_);
    // A book that is a file, large enough, and not in the middle of this
    // connection's own transaction (another connection would not see it) is
    // read on a connection and thread of its own.
    const bool own_thread = !here && handle && sqlite3_get_autocommit(handle) && QFileInfo(db_.path()).isFile()
                            && table_holds(own_thread_from_);
    if (!own_thread) {
        read = read_whole_counted(db_, sort_here, read_sql, summed, kinds, sum_text, counted, values, {});
    } else {
        struct Shared {
            WholeRead read;
            std::exception_ptr failure;
            std::atomic<bool> ended{false};
        };
        auto shared = std::make_shared<Shared>();
        // The room for the rowids is made here: a block the reading thread
        // allocated, freed later on this thread (the next click), costs this
        // thread a trim of the reader's heap, milliseconds on a large view.
        // The view's last count is this one's in a header click.
        std::vector<qint64> room;
        room.reserve(size_t(count_ + count_ / 8 + page_size));
        std::thread reader([shared, path = db_.path(), read_sql, summed, kinds, sum_text, counted, values, hook = before_own_read_,
                            room = std::move(room), sort_here]() mutable {
            try {
                if (hook)
                    hook();
                Database own = Database::open_reader(path);
                shared->read = read_whole_counted(own, sort_here, read_sql, summed, kinds, sum_text, counted, values, std::move(room));
            } catch (...) {
                shared->failure = std::current_exception();
            }
            shared->ended = true;
        });
        reading_ = true;
        try {
            if (wait_)
                wait_([shared] { return shared->ended.load(); });
        } catch (...) {
            reader.join();
            reading_ = false;
            throw;
        }
        reader.join();
        reading_ = false;
        if (shared->failure)
            std::rethrow_exception(shared->failure);
        read = std::move(shared->read);
        // Room made for a larger view is given back.
        if (read.rowids.capacity() > 2 * read.rowids.size() + size_t(page_size))
            read.rowids.shrink_to_fit();
    }
    count_ = qint64(read.rowids.size());
    kept_ = std::make_shared<const std::vector<qint64>>(std::move(read.rowids));
    kept_sql_ = sql;
    kept_values_ = values;
    kept_version_ = version;
    kept_changes_ = changes;
    if (with_sum && read.sum) {
        sum_ = read.sum;
        if (kinds > 0)
            sum_kinds_ = std::move(read.kinds);
        sum_changes_ = changes;
        counted_table_ = table_;
        counted_where_ = where_;
        counted_version_ = version;
    }
}

void DataControl::refresh()
{
    read_view({});
}

bool DataControl::refresh_sum_to_follow(const std::function<bool()>& start)
{
    read_view(start);
    return count_ticket_ != 0;
}

void DataControl::read_view(const std::function<bool()>& start_sum)
{
    ++generation_;
    count_ticket_ = 0;
    first_rows_only_ = false;
    pending_.clear();
    // The rows read so far stay till the new ones are known: a long read
    // leaves the grid as it was meanwhile.
    struct Forget {
        std::map<qint64, Page>& pages;
        ~Forget() { pages.clear(); }
    } forget{pages_};
    // The same rows in another order (a header click) keep their count and
    // total while no connection has written to the book since they were read.
    const qint64 version = db::data_version(db_);
    const bool same_rows = sum_ && !sum_field_.isEmpty() && counted_table_ == table_ && counted_where_ == where_
                           && counted_version_ == version && sum_changes_ >= 0 && db_.total_changes() == sum_changes_;
    if (!same_rows) {
        sum_.reset();
        sum_kinds_.reset();
    }
    const qint64 schema = db::schema_version(db_);
    read_fields(schema);
    const bool whole = needs_whole_read(schema);
    if (!whole)
        kept_.reset();
    if (whole) {
        read_whole(!same_rows && !sum_field_.isEmpty());
    } else if (same_rows) {
    } else if (sum_field_.isEmpty()) {
        count_ = db_.scalar(count_sql(false, {}), where_.values).toLongLong();
    } else {
        // The count alone is a walk of the index's keys; summing and
        // gathering the kinds reads each entry's further columns, which on
        // a large view costs more than the count: those are read beside.
        // (Read at once beside the count, on a loaded machine both took
        // longer than one after the other.) A few rows are summed here.
        sqlite3* handle = native_handle(db_);
        if (start_sum && handle && sqlite3_get_autocommit(handle) && QFileInfo(db_.path()).isFile()
            && table_holds(own_thread_from_)) {
            count_ = db_.scalar(count_sql(false, {}), where_.values).toLongLong();
            if (count_ > few_rows) {
                count_ticket_ = ++last_ticket_;
                if (!start_sum())
                    count_ticket_ = 0;
            }
        }
    }
    if (!whole && !same_rows && !sum_field_.isEmpty() && count_ticket_ == 0) {
        // One pass for the count, the total and the kinds of the rows it
        // takes (an index holds them too); the change count dates the total.
        const QString kinds = kinds_sql();
        Statement st = db_.prepare(count_sql(true, kinds));
        st.query(where_.values);
        if (st.next()) {
            count_ = st.value(0).toLongLong();
            sum_ = st.value(1);
            sum_changes_ = st.value(2).isNull() ? -1 : st.value(2).toLongLong();
            if (!kinds.isEmpty())
                sum_kinds_ = read_distinct_rows(st.value(3));
            counted_table_ = table_;
            counted_where_ = where_;
            counted_version_ = version;
        } else {
            count_ = 0;
        }
    }
    // A few rows of a large table that an index of their own counts (the
    // templates, the unsubmitted) are read whole, here: a page along the
    // order's index would pass every other row of the account to find them.
    if (!whole && count_ <= few_rows && counted_from_index() && table_holds(own_thread_from_))
        read_whole(false, true);
    current_ = count_ > 0 ? 0 : -1;
}

// The field names come from the table itself, so an empty view still has
// them; read again only when the table or the book's schema changed.
void DataControl::read_fields(qint64 schema)
{
    if (fields_table_ == table_ && fields_schema_ == schema)
        return;
    QStringList names;
    for (const Record& r : db_.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table_}))
        names.append(r.value_at(0).toString());
    fields_ = std::make_shared<const FieldList>(names);
    fields_table_ = table_;
    fields_schema_ = schema;
}

bool DataControl::refresh_first_screen(qint64 rows)
{
    const qint64 schema = db::schema_version(db_);
    read_fields(schema);
    // A small table is counted at once, as fast as its first screen.
    if (!table_holds(own_thread_from_) || needs_whole_read(schema)) {
        refresh();
        return true;
    }
    ++generation_;
    pending_.clear();
    pages_.clear();
    kept_.reset();
    sum_.reset();
    sum_kinds_.reset();
    count_ = 0;
    first_rows_only_ = true;
    const bool whole = read_on(std::max<qint64>(1, (rows + page_size - 1) / page_size) * page_size);
    current_ = count_ > 0 ? 0 : -1;
    if (whole)
        return true;
    count_ticket_ = ++last_ticket_;
    return false;
}

bool DataControl::read_on(qint64 rows, const std::function<void(qint64 from, qint64 to)>& joining)
{
    // count_ holds whole pages while the view's end is not yet read.
    qint64 read = count_;
    bool ended = false;
    for (qint64 page = count_ / page_size; read < rows && !ended; ++page) {
        load_page(page);
        const qint64 size = qint64(pages_[page].rows.size());
        read += size;
        ended = size < page_size;
    }
    if (joining && read > count_)
        joining(count_, read);
    count_ = read;
    if (ended)
        first_rows_only_ = false;
    return ended;
}

void DataControl::read_further(qint64 rows, const std::function<void(qint64 from, qint64 to)>& joining)
{
    if (first_rows_only_ && rows > count_)
        read_on(rows, joining);
}

std::optional<DataControl::CountToFollow> DataControl::count_to_follow()
{
    if (count_ticket_ == 0 || !QFileInfo(db_.path()).isFile())
        return std::nullopt;
    CountToFollow asked;
    asked.path = db_.path();
    asked.with_sum = !sum_field_.isEmpty();
    const QString kinds = asked.with_sum ? kinds_sql() : QString();
    asked.with_kinds = !kinds.isEmpty();
    asked.sql = count_sql(asked.with_sum, kinds);
    asked.values = where_.values;
    asked.ticket = count_ticket_;
    asked.version = db::data_version(db_);
    asked.changes = db_.total_changes();
    asked.after_read = after_own_count_;
    return asked;
}

DataControl::Counted DataControl::read_count(const CountToFollow& asked, std::function<bool()> stop)
{
    Database own = Database::open_reader(asked.path);
    std::optional<StopsWhen> stops;
    if (stop)
        stops.emplace(own, std::move(stop));
    return read_count_on(own, asked);
}

DataControl::Counted DataControl::read_count_on(Database& own, const CountToFollow& asked)
{
    Counted out;
    {
        Statement st = own.prepare(asked.sql);
        st.query(asked.values);
        if (st.next()) {
            out.count = st.value(0).toLongLong();
            if (asked.with_sum)
                out.sum = st.value(1);
            if (asked.with_kinds)
                out.kinds = read_distinct_rows(st.value(3));
        }
    }
    if (asked.after_read)
        asked.after_read();
    return out;
}

bool DataControl::take_count(const CountToFollow& asked, const Counted& counted)
{
    // A write since it was asked for (on this connection or another) may
    // have changed what the other connection counted.
    if (asked.ticket != count_ticket_ || db::data_version(db_) != asked.version || db_.total_changes() != asked.changes)
        return false;
    ++generation_;
    count_ticket_ = 0;
    first_rows_only_ = false;
    count_ = counted.count;
    if (asked.with_sum) {
        sum_ = counted.sum;
        if (asked.with_kinds)
            sum_kinds_ = counted.kinds;
        sum_changes_ = asked.changes;
        counted_table_ = table_;
        counted_where_ = where_;
        counted_version_ = asked.version;
    }
    // As a full read does: a few rows an index counts are read whole.
    if (count_ <= few_rows && counted_from_index())
        read_whole(false, true);
    if (current_ >= count_)
        current_ = count_ > 0 ? 0 : -1;
    return true;
}

std::optional<QVariant> DataControl::sum_if_unchanged()
{
    if (!sum_ || sum_changes_ < 0 || db_.total_changes() != sum_changes_)
        return std::nullopt;
    return sum_;
}

std::optional<std::vector<QVariantList>> DataControl::sum_kinds_if_unchanged()
{
    if (!sum_kinds_ || !sum_if_unchanged())
        return std::nullopt;
    return sum_kinds_;
}

void DataControl::load_kept_page(qint64 page, Page& p)
{
    PageStatements& held = *page_statements_;
    NativeStatement& one = *held.row;
    const int columns = int(fields_->size());
    const qint64 first = page * page_size;
    const qint64 end = std::min<qint64>(first + page_size, qint64(kept_->size()));
    struct Done {
        NativeStatement& st;
        ~Done()
        {
            sqlite3_reset(st.stmt);
            sqlite3_clear_bindings(st.stmt);
        }
    } done{one};
    for (qint64 i = first; i < end; ++i) {
        const qint64 rowid = (*kept_)[size_t(i)];
        // A row another program deleted since the order was read keeps its
        // place, empty, till the view is read again.
        auto vals = row_by_rowid(one, rowid, columns, table_);
        p.rows.emplace_back(fields_, vals ? std::move(*vals) : std::vector<QVariant>(size_t(columns)));
        p.rowids.push_back(rowid);
    }
}

void DataControl::load_page(qint64 page)
{
    sqlite3* handle = native_handle(db_);
    if (!handle)
        throw DbError(DbErrorCode::Other, QStringLiteral("The book's connection gives no SQLite handle."));
    const qint64 schema = schema_version(db_);
    if (!page_statements_ || page_statements_->db != handle || page_statements_->schema != schema) {
        page_statements_.reset();
        page_statements_ = std::make_unique<PageStatements>();
        page_statements_->db = handle;
        page_statements_->schema = schema;
    }
    PageStatements& held = *page_statements_;
    if (held.row_table != table_ || !held.row) {
        held.row.reset();
        held.row_table.clear();
        held.row = NativeStatement::prepare(db_.connection(),
                                            QStringLiteral("SELECT * FROM \"") + table_ + QStringLiteral("\" WHERE rowid = ?"));
        held.row_table = table_;
    }
    if (kept_) {
        Page p;
        load_kept_page(page, p);
        store_page(page, std::move(p));
        return;
    }
    // The page's rowids first (often straight from an index, so sorting and
    // skipping handle rowids, never whole rows), then each of those rows.
    // A page in the second half is read from the view's end, in the reverse
    // order, so Ctrl+End skips no more rows than the first page does.
    const qint64 first = page * page_size;
    const qint64 end = std::min(first + page_size, count_);
    // The view's end is not known while only its first rows are.
    const std::optional<QString> reverse =
        !first_rows_only_ && first > count_ / 2 && end > first ? reversed_order(order_sql_) : std::nullopt;
    const QString rowids_sql = QStringLiteral("SELECT rowid") + select_sql() + QLatin1Char(' ')
                               + (reverse ? *reverse : order_with_tie_break(order_sql_)) + QStringLiteral(" LIMIT ? OFFSET ?");
    auto found = held.rowids.find(rowids_sql);
    if (found == held.rowids.end()) {
        if (held.rowids.size() >= max_page_statements)
            held.rowids.clear();
        found = held.rowids.emplace(rowids_sql, NativeStatement::prepare(db_.connection(), rowids_sql)).first;
    }
    NativeStatement& ids = *found->second;
    NativeStatement& one = *held.row;
    // Leaves both statements reset and unbound whichever way the read ends,
    // so no read stays open on the book and no bound text outlives its string.
    struct Done {
        NativeStatement& a;
        NativeStatement& b;
        ~Done()
        {
            for (NativeStatement* st : {&a, &b}) {
                sqlite3_reset(st->stmt);
                sqlite3_clear_bindings(st->stmt);
            }
        }
    } done{ids, one};
    const QVariantList& values = where_.values;
    if (sqlite3_bind_parameter_count(ids.stmt) != values.size() + 2)
        throw DbError(DbErrorCode::Other, QStringLiteral("Parameter count mismatch (") + rowids_sql + QLatin1Char(')'));
    for (int i = 0; i < values.size(); ++i)
        ids.bind(i + 1, values[i], rowids_sql);
    sqlite3_bind_int64(ids.stmt, int(values.size()) + 1, reverse ? end - first : page_size);
    sqlite3_bind_int64(ids.stmt, int(values.size()) + 2, reverse ? count_ - end : first);
    Page p;
    p.rows.reserve(size_t(page_size));
    p.rowids.reserve(size_t(page_size));
    const int columns = int(fields_->size());
    int rc = SQLITE_ROW;
    // Each row is read while the rowid walk is still open, so the page
    // comes from one snapshot of the book.
    while ((rc = sqlite3_step(ids.stmt)) == SQLITE_ROW) {
        const qint64 rowid = sqlite3_column_int64(ids.stmt, 0);
        if (auto vals = row_by_rowid(one, rowid, columns, table_)) {
            p.rows.emplace_back(fields_, std::move(*vals));
            p.rowids.push_back(rowid);
        }
    }
    if (rc != SQLITE_DONE)
        throw ids.error(rc, rowids_sql);
    if (reverse) {
        std::reverse(p.rows.begin(), p.rows.end());
        std::reverse(p.rowids.begin(), p.rowids.end());
    }
    store_page(page, std::move(p));
}

void DataControl::store_page(qint64 page, Page p)
{
    if (pages_.size() >= max_pages) {
        auto oldest = pages_.begin();
        for (auto it = pages_.begin(); it != pages_.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        pages_.erase(oldest);
    }
    pages_[page] = std::move(p);
}

const Record& DataControl::row(qint64 index)
{
    if (index < 0 || index >= count_)
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    const qint64 page = index / page_size;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        // While the view is read whole, the rows shown stay as they were.
        if (reading_)
            throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
        load_page(page);
        it = pages_.find(page);
    }
    it->second.used = ++use_clock_;
    const qint64 offset = index % page_size;
    if (offset >= qint64(it->second.rows.size()))
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    return it->second.rows[size_t(offset)];
}

qint64 DataControl::rowid_at(qint64 index)
{
    row(index);
    return pages_[index / page_size].rowids[size_t(index % page_size)];
}

void DataControl::set_current_index(qint64 index)
{
    if (index != current_)
        pending_.clear();
    current_ = (index >= 0 && index < count_) ? index : -1;
}

Record DataControl::current()
{
    if (!has_current())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    Record r = row(current_);
    for (const auto& [i, v] : pending_)
        r.set_value(fields_->name(i), v);
    return r;
}

QVariant DataControl::value(const QString& name)
{
    return current().value(name);
}

bool DataControl::move_to_rowid(qint64 rowid, qint64 near)
{
    // A row already read is found without the database.
    const auto in_pages = [&] {
        for (const auto& [number, page] : pages_)
            for (size_t i = 0; i < page.rowids.size(); ++i)
                if (page.rowids[i] == rowid) {
                    set_current_index(number * page_size + qint64(i));
                    return true;
                }
        return false;
    };
    if (in_pages())
        return true;
    // A kept order tells every row's place.
    if (kept_) {
        const auto& ids = *kept_;
        if (near >= 0 && near < qint64(ids.size()) && ids[size_t(near)] == rowid) {
            set_current_index(near);
            return true;
        }
        const auto at = std::find(ids.begin(), ids.end(), rowid);
        if (at == ids.end())
            return false;
        set_current_index(qint64(at - ids.begin()));
        return true;
    }
    // After a re-read the row most often keeps its place.
    if (near >= 0 && near < count_) {
        row(near);
        if (in_pages())
            return true;
    }
    // A row outside the view is told by its rowid alone, not by a walk of the view.
    QString held = QStringLiteral("SELECT count(*) FROM \"") + table_ + QStringLiteral("\" WHERE rowid = ?");
    if (!where_.empty())
        held += QStringLiteral(" AND (") + where_.sql + QLatin1Char(')');
    if (db_.scalar(held, QVariantList{rowid} + where_.values).toLongLong() == 0)
        return false;
    // Else its place in view order: the rows before it, counted from the
    // view's indexes; checked against the row found there.
    if (const auto place = place_in_order(rowid)) {
        if (*place >= count_)
            return false;
        const qint64 was = current_;
        set_current_index(*place);
        if (rowid_at(*place) == rowid)
            return true;
        set_current_index(was);
    }
    // An order no count can follow: the view's rowids walked (often straight
    // from an index), never reading the rows page by page.
    const QString sql = QStringLiteral("SELECT rowid") + select_sql() + QLatin1Char(' ') + order_with_tie_break(order_sql_);
    Statement st = db_.prepare(sql);
    st.query(where_.values);
    for (qint64 i = 0; i < count_ && st.next(); ++i)
        if (st.value(0).toLongLong() == rowid) {
            set_current_index(i);
            return true;
        }
    return false;
}

std::optional<qint64> DataControl::place_in_order(qint64 rowid)
{
    auto terms = order_terms(order_sql_);
    if (!terms)
        return std::nullopt;
    QStringList expressions;
    for (const OrderTerm& t : *terms)
        expressions << t.expression;
    const std::vector<Record> found = db_.rows(QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"")
                                                   + table_ + QStringLiteral("\" WHERE rowid = ?"),
                                               {rowid});
    if (found.empty())
        return std::nullopt;
    // A row whose first key is Null where Nulls come last (a new listing,
    // with no end yet, in newest-end order) has the view before it and few
    // rows after it: with the view counted, the rows after it are counted.
    const bool from_end = !first_rows_only_ && found.front().value_at(0).isNull() && terms->front().descending;
    if (from_end)
        for (OrderTerm& t : *terms)
            t.descending = !t.descending;
    // Rows before it: those that come before it by the first term, then those
    // equal by it and before it by the second, and so on; each one count
    // along an index of the view, where Null comes before every value.
    QStringList counts;
    QVariantList values;
    QString equal;
    QVariantList equal_values;
    const QString from = QStringLiteral(" FROM \"") + table_ + QStringLiteral("\" WHERE ")
                         + (where_.empty() ? QString() : QLatin1Char('(') + where_.sql + QStringLiteral(") AND "));
    for (size_t i = 0; i < terms->size(); ++i) {
        const OrderTerm& t = (*terms)[i];
        const QVariant v = found.front().value_at(int(i));
        QString before;
        QVariantList before_values;
        if (v.isNull()) {
            before = t.descending ? t.expression + QStringLiteral(" IS NOT NULL") : QString();
        } else {
            before = t.descending ? t.expression + QStringLiteral(" > ?") : QStringLiteral("(%1 IS NULL OR %1 < ?)").arg(t.expression);
            before_values << v;
        }
        if (!before.isEmpty()) {
            counts << QStringLiteral("(SELECT count(*)") + from + equal + before + QLatin1Char(')');
            values += where_.values;
            values += equal_values;
            values += before_values;
        }
        equal += v.isNull() ? t.expression + QStringLiteral(" IS NULL AND ") : t.expression + QStringLiteral(" = ? AND ");
        if (!v.isNull())
            equal_values << v;
    }
    const qint64 counted = counts.isEmpty() ? 0 : db_.scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")), values).toLongLong();
    return from_end ? count_ - 1 - counted : counted;
}

bool DataControl::holds_edit(const QString& name) const
{
    const int i = fields_ ? fields_->index_of(name) : -1;
    return i >= 0 && pending_.contains(i);
}

void DataControl::set_value(const QString& name, const QVariant& value)
{
    ++generation_;
    if (!has_current())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    const int i = fields_->index_of(name);
    if (i < 0)
        throw DbError(DbErrorCode::NoSuchColumn, QStringLiteral("Item not found in this collection: ") + name);
    pending_[i] = value;
}

void DataControl::save()
{
    if (pending_.empty() || !has_current())
        return;
    write_columns(pending_);
    pending_.clear();
}

void DataControl::update_current(const std::vector<std::pair<QString, QVariant>>& values)
{
    ++generation_;
    if (!has_current())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    std::map<int, QVariant> columns;
    for (const auto& [name, v] : values) {
        const int i = fields_->index_of(name);
        if (i < 0)
            throw DbError(DbErrorCode::NoSuchColumn, QStringLiteral("Item not found in this collection: ") + name);
        columns[i] = v;
    }
    if (columns.empty())
        return;
    write_columns(columns);
    for (const auto& [i, v] : columns)
        pending_.erase(i);
}

void DataControl::write_columns(const std::map<int, QVariant>& columns)
{
    ++generation_;
    QStringList sets;
    QVariantList values;
    for (const auto& [i, v] : columns) {
        sets.append(QLatin1Char('"') + fields_->name(i) + QStringLiteral("\" = ?"));
        values.append(v);
    }
    const qint64 id = rowid_at(current_);
    values.append(id);
    db_.execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(table_, sets.join(QLatin1Char(','))), values);
    // Keep the cached row in step without re-reading the page.
    auto& page = pages_[current_ / page_size];
    Record& cached = page.rows[size_t(current_ % page_size)];
    for (const auto& [i, v] : columns)
        cached.set_value(fields_->name(i), v);
}

qint64 DataControl::insert(const std::vector<std::pair<QString, QVariant>>& values)
{
    ++generation_;
    QStringList cols, marks;
    QVariantList vals;
    for (const auto& [name, v] : values) {
        cols.append(QLatin1Char('"') + name + QLatin1Char('"'));
        marks.append(QStringLiteral("?"));
        vals.append(v);
    }
    const QString sql = cols.isEmpty()
        ? QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table_)
        : QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    Statement st = db_.prepare(sql);
    st.execute(vals);
    return st.last_insert_id().toLongLong();
}

void DataControl::delete_current()
{
    ++generation_;
    if (!has_current())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    db_.execute(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(table_), {rowid_at(current_)});
}

}
