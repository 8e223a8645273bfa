/*
 * Runs a query once and keeps all its rows in memory, with a position that moves over them;
 * requery() runs the query again. Opened over a table name, the SELECT also fetches each row's
 * rowid as a hidden first column, kept in rowids_ beside rows_; update() and delete_row() use that
 * rowid to find the row to change. Editing copies a row into buffer_, marks the fields that are
 * set, and writes only those. While an edit is pending, current() shows the buffer.
 */
#include "platform/db/recordset.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace gavelry::db {

namespace {
const QString rowid_alias = QStringLiteral("rowid_");
}

Recordset::Recordset(Database& db, const QString& sql, const QVariantList& values)
    : db_(db), sql_(sql), values_(values)
{
    load();
}

Recordset::Recordset(Database& db, const QString& table, const SqlCondition& where, const QString& order_sql)
    : db_(db), table_(table)
{
    // The table name is quoted into the text, and where.sql and order_sql are appended as given;
    // only where.values are bound.
    sql_ = QStringLiteral("SELECT rowid AS ") + rowid_alias + QStringLiteral(", * FROM \"") + table + QLatin1Char('"');
    if (!where.empty())
        sql_ += QStringLiteral(" WHERE ") + where.sql;
    if (!order_sql.trimmed().isEmpty())
        sql_ += QLatin1Char(' ') + order_sql.trimmed();
    values_ = where.values;
    load();
}

void Recordset::load()
{
    QSqlQuery q(db_.connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql_))
        throw DbError::from_sql(q.lastError(), sql_);
    // Values are bound by position, in the order of the '?' marks.
    for (int i = 0; i < values_.size(); ++i)
        q.bindValue(i, values_[i]);
    if (!q.exec())
        throw DbError::from_sql(q.lastError(), sql_);
    const QSqlRecord rec = q.record();
    // first is 1 only in the table form, where column 0 is the rowid. That column is left out of
    // the field names and values and pushed to rowids_ instead, so rows_ and rowids_ stay the same
    // length.
    const int first = table_.isEmpty() ? 0 : 1;
    QStringList names;
    for (int i = first; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    fields_ = std::make_shared<const FieldList>(names);
    rows_.clear();
    rowids_.clear();
    while (q.next()) {
        std::vector<QVariant> vals;
        vals.reserve(names.size());
        for (int i = first; i < rec.count(); ++i)
            vals.push_back(q.value(i));
        rows_.emplace_back(fields_, std::move(vals));
        if (first)
            rowids_.push_back(q.value(0).toLongLong());
    }
    // Reloading starts again at the first row and drops any pending add or edit.
    pos_ = 0;
    mode_ = Mode::None;
}

void Recordset::requery()
{
    load();
}

const Record& Recordset::current() const
{
    // During add or edit the buffer is the current row, even at eof, so field() reads the pending
    // values.
    if (mode_ != Mode::None)
        return buffer_;
    if (bof() || eof())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    return rows_[size_t(pos_)];
}

bool Recordset::find_first(const std::function<bool(const Record&)>& match)
{
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (match(rows_[i])) {
            pos_ = qint64(i);
            return true;
        }
    }
    return false;
}

bool Recordset::find_next(const std::function<bool(const Record&)>& match)
{
    // The search starts one past the position; from bof (-1) that is row 0.
    for (size_t i = size_t(std::max<qint64>(pos_ + 1, 0)); i < rows_.size(); ++i) {
        if (match(rows_[i])) {
            pos_ = qint64(i);
            return true;
        }
    }
    return false;
}

void Recordset::require_table() const
{
    if (table_.isEmpty())
        throw DbError(DbErrorCode::ReadOnly, QStringLiteral("This record set cannot be updated."));
}

void Recordset::add_new()
{
    require_table();
    // A new row starts with every value null and no field marked changed.
    buffer_ = Record(fields_, std::vector<QVariant>(size_t(fields_->size())));
    changed_.assign(size_t(fields_->size()), false);
    mode_ = Mode::Adding;
}

void Recordset::edit()
{
    require_table();
    if (bof() || eof())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    buffer_ = rows_[size_t(pos_)];
    changed_.assign(size_t(fields_->size()), false);
    mode_ = Mode::Editing;
}

void Recordset::set(const QString& name, const QVariant& value)
{
    if (mode_ == Mode::None)
        throw DbError(DbErrorCode::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    buffer_.set_value(name, value);
    // set_value has already thrown for an unknown name, so the index here is never -1.
    changed_[size_t(fields_->index_of(name))] = true;
}

qint64 Recordset::update()
{
    if (mode_ == Mode::None)
        throw DbError(DbErrorCode::Other, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    QStringList cols;
    QVariantList vals;
    for (int i = 0; i < fields_->size(); ++i) {
        if (changed_[size_t(i)]) {
            cols.append(QLatin1Char('"') + fields_->name(i) + QLatin1Char('"'));
            vals.append(buffer_.value_at(i));
        }
    }
    qint64 id = 0;
    if (mode_ == Mode::Adding) {
        QString sql;
        // Adding with nothing set inserts a row made only of the column defaults.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO \"%1\" DEFAULT VALUES").arg(table_);
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks.append(QStringLiteral("?"));
            sql = QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(table_, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        Statement st = db_.prepare(sql);
        st.execute(vals);
        id = st.last_insert_id().toLongLong();
        // Read the row back so defaults (yes/no false) show as stored.
        const auto back = db_.rows(QStringLiteral("SELECT * FROM \"%1\" WHERE rowid = ?").arg(table_), {id});
        if (!back.empty()) {
            std::vector<QVariant> row;
            for (int i = 0; i < fields_->size(); ++i)
                row.push_back(back.front().value(fields_->name(i)));
            // The new row is appended at the end of rows_; the position does not move to it.
            rows_.emplace_back(fields_, std::move(row));
        } else {
            // If the read-back finds nothing, the buffer stands in, with null for every field that
            // was not set.
            rows_.push_back(buffer_);
        }
        rowids_.push_back(id);
    } else {
        // With no field changed, no UPDATE runs, but the buffer is still copied back into the row.
        id = rowids_[size_t(pos_)];
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets.append(c + QStringLiteral(" = ?"));
            // The rowid goes last, to fill the '?' in the WHERE clause after the SET values.
            vals.append(id);
            db_.execute(QStringLiteral("UPDATE \"%1\" SET %2 WHERE rowid = ?").arg(table_, sets.join(QLatin1Char(','))), vals);
        }
        rows_[size_t(pos_)] = buffer_;
    }
    mode_ = Mode::None;
    return id;
}

void Recordset::cancel_update()
{
    // Only the mode is reset; the database and rows_ are untouched.
    mode_ = Mode::None;
}

void Recordset::delete_row()
{
    require_table();
    if (bof() || eof())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    db_.execute(QStringLiteral("DELETE FROM \"%1\" WHERE rowid = ?").arg(table_), {rowids_[size_t(pos_)]});
    // After the erase, the position names the row that followed, or eof when the last row was
    // removed.
    rows_.erase(rows_.begin() + pos_);
    rowids_.erase(rowids_.begin() + pos_);
}

qint64 Recordset::rowid() const
{
    require_table();
    if (bof() || eof())
        throw DbError(DbErrorCode::NoCurrentRow, QStringLiteral("No current record."));
    return rowids_[size_t(pos_)];
}

}
