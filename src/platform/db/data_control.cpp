#include "platform/db/data_control.h"

#include "platform/db/book_versions.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace gavelry::db {

namespace {
// One page is about a screen of a grid, so a view switch reads one page.
constexpr qint64 page_size = 64;
constexpr size_t max_pages = 64;
}

DataControl::DataControl(Database& db) : db_(db), fields_(std::make_shared<const FieldList>(QStringList{}))
{
}

void DataControl::set_record_source(const QString& table, const SqlCondition& where, const QString& order_sql)
{
    ++generation_;
    table_ = table;
    where_ = where;
    order_sql_ = order_sql;
}

QString DataControl::select_sql() const
{
    QString sql = QStringLiteral(" FROM \"") + table_ + QLatin1Char('"');
    if (!where_.empty())
        sql += QStringLiteral(" WHERE ") + where_.sql;
    return sql;
}

void DataControl::refresh()
{
    ++generation_;
    pages_.clear();
    pending_.clear();
    // The same rows in another order (a header click) keep their count and
    // total while no connection has written to the book since they were read.
    const qint64 version = db::data_version(db_);
    const bool same_rows = sum_ && !sum_field_.isEmpty() && counted_table_ == table_ && counted_where_ == where_
                           && counted_version_ == version && sum_changes_ >= 0 && db_.total_changes() == sum_changes_;
    if (!same_rows)
        sum_.reset();
    if (same_rows) {
    } else if (sum_field_.isEmpty()) {
        count_ = db_.scalar(QStringLiteral("SELECT count(*)") + select_sql(), where_.values).toLongLong();
    } else {
        // One pass for the count and the total; the change count dates the total.
        const QString sql = QStringLiteral("SELECT count(*), SUM(\"") + sum_field_ + QStringLiteral("\"), total_changes()") + select_sql();
        Statement st = db_.prepare(sql);
        st.query(where_.values);
        if (st.next()) {
            count_ = st.value(0).toLongLong();
            sum_ = st.value(1);
            sum_changes_ = st.value(2).isNull() ? -1 : st.value(2).toLongLong();
            counted_table_ = table_;
            counted_where_ = where_;
            counted_version_ = version;
        } else {
            count_ = 0;
        }
    }
    // The field names come from the table itself, so an empty view still has
    // them; read again only when the table or the book's schema changed.
    const qint64 schema = db::schema_version(db_);
    if (fields_table_ != table_ || fields_schema_ != schema) {
        QStringList names;
        for (const Record& r : db_.rows(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table_}))
            names.append(r.value_at(0).toString());
        fields_ = std::make_shared<const FieldList>(names);
        fields_table_ = table_;
        fields_schema_ = schema;
    }
    current_ = count_ > 0 ? 0 : -1;
}

std::optional<QVariant> DataControl::sum_if_unchanged()
{
    if (!sum_ || sum_changes_ < 0 || db_.total_changes() != sum_changes_)
        return std::nullopt;
    return sum_;
}

void DataControl::load_page(qint64 page)
{
    // rowid breaks ties so that pages never overlap or skip a row.
    const QString order = order_sql_.trimmed();
    const QString inner_order = order.isEmpty() ? QStringLiteral("ORDER BY rowid") : order + QStringLiteral(", rowid");
    const QString outer_order = order.isEmpty() ? QStringLiteral("ORDER BY s.rowid") : order + QStringLiteral(", s.rowid");
    // The page's rowids first, then only those rows: sorting and skipping
    // then handle rowids (often straight from an index), never whole rows,
    // so a sort without an index of its own or a page far down stays quick.
    const QString sql = QStringLiteral("SELECT s.rowid AS rowid_, s.* FROM (SELECT rowid AS page_rowid")
                        + select_sql() + QLatin1Char(' ') + inner_order
                        + QStringLiteral(" LIMIT ? OFFSET ?) AS p JOIN \"") + table_
                        + QStringLiteral("\" AS s ON s.rowid = p.page_rowid ") + outer_order;
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::from_sql(q.lastError(), sql);
    QVariantList values = where_.values;
    values << page_size << page * page_size;
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError::from_sql(q.lastError(), sql);
    const QSqlRecord rec = q.record();
    Page p;
    while (q.next()) {
        std::vector<QVariant> vals;
        vals.reserve(size_t(fields_->size()));
        for (int i = 0; i < fields_->size(); ++i)
            vals.push_back(q.value(i + 1));
        p.rows.emplace_back(fields_, std::move(vals));
        p.rowids.push_back(q.value(0).toLongLong());
    }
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

bool DataControl::move_to_rowid(qint64 rowid)
{
    // A row already read is found without the database.
    for (const auto& [number, page] : pages_)
        for (size_t i = 0; i < page.rowids.size(); ++i)
            if (page.rowids[i] == rowid) {
                set_current_index(number * page_size + qint64(i));
                return true;
            }
    // Else its position in view order, from the view's rowids alone (often
    // straight from an index), never reading the rows page by page.
    const QString order = order_sql_.trimmed();
    const QString sql = QStringLiteral("SELECT rowid") + select_sql() + QLatin1Char(' ')
                        + (order.isEmpty() ? QStringLiteral("ORDER BY rowid") : order + QStringLiteral(", rowid"));
    Statement st = db_.prepare(sql);
    st.query(where_.values);
    for (qint64 i = 0; i < count_ && st.next(); ++i)
        if (st.value(0).toLongLong() == rowid) {
            set_current_index(i);
            return true;
        }
    return false;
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
    const qint64 keep = current_;
    refresh();
    set_current_index(std::min(keep, count_ - 1));
}

}
