#pragma once

#include "platform/db/record.h"
#include "platform/db/sql_condition.h"

#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <vector>

namespace gavelry::db {

class Database;

// A snapshot of a query's rows with a current position, in the manner of a
// DAO record set. Opened over one table it can also add, edit and delete;
// those writes go straight to the database by rowid.
class Recordset {
public:
    Recordset(Database& db, const QString& sql, const QVariantList& values);
    Recordset(Database& db, const QString& table, const SqlCondition& where, const QString& order_sql);

    void requery();

    qint64 record_count() const { return qint64(rows_.size()); }
    bool bof() const { return pos_ < 0 || rows_.empty(); }
    bool eof() const { return pos_ >= qint64(rows_.size()) || rows_.empty(); }
    qint64 position() const { return pos_; }

    void move_first() { pos_ = 0; }
    void move_last() { pos_ = qint64(rows_.size()) - 1; }
    void move_next() { if (pos_ < qint64(rows_.size())) ++pos_; }
    void move_previous() { if (pos_ >= 0) --pos_; }
    void move_to(qint64 index) { pos_ = index; }

    // Current row. Throw DbError(NoCurrentRow) at bof/eof.
    const Record& current() const;
    const QVariant& field(const QString& name) const { return current().value(name); }
    const QVariant& operator[](const QString& name) const { return field(name); }
    bool has_field(const QString& name) const { return fields_ && fields_->index_of(name) >= 0; }
    const FieldList& fields() const { return *fields_; }

    // Moves to the first / next row that matches; false (and the position
    // unchanged) when none does.
    bool find_first(const std::function<bool(const Record&)>& match);
    bool find_next(const std::function<bool(const Record&)>& match);

    // Editing: add_new() or edit(), then set(), then update().
    void add_new();
    void edit();
    void set(const QString& name, const QVariant& value);
    // Writes the pending row; returns the rowid written.
    qint64 update();
    void cancel_update();
    bool editing() const { return mode_ != Mode::None; }
    void delete_row();

    qint64 rowid() const;

private:
    void load();
    void require_table() const;

    Database& db_;
    QString sql_;
    QVariantList values_;
    QString table_;
    std::shared_ptr<const FieldList> fields_;
    std::vector<Record> rows_;
    std::vector<qint64> rowids_;
    qint64 pos_ = 0;

    enum class Mode { None, Adding, Editing };
    Mode mode_ = Mode::None;
    Record buffer_;
    std::vector<bool> changed_;
};

}
