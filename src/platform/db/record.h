#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace gavelry::db {

// Field names of one result, looked up without regard to case (as Jet did).
class FieldList {
public:
    explicit FieldList(QStringList names);

    int size() const { return int(names_.size()); }
    const QString& name(int i) const { return names_[i]; }
    const QStringList& names() const { return names_; }
    // -1 when absent.
    int index_of(const QString& name) const;

private:
    QStringList names_;
    QStringList lower_;
};

// One row: values by field name. Null is an invalid/null QVariant.
class Record {
public:
    Record() = default;
    Record(std::shared_ptr<const FieldList> fields, std::vector<QVariant> values);

    bool is_empty() const { return !fields_; }
    bool has_field(const QString& name) const;
    // Throws DbError(NoSuchColumn) for an unknown name.
    const QVariant& value(const QString& name) const;
    const QVariant& operator[](const QString& name) const { return value(name); }
    void set_value(const QString& name, const QVariant& value);
    bool is_null(const QString& name) const;

    int field_count() const { return fields_ ? fields_->size() : 0; }
    const QString& field_name(int i) const { return fields_->name(i); }
    const QVariant& value_at(int i) const { return values_[i]; }
    const std::vector<QVariant>& values() const { return values_; }
    const std::shared_ptr<const FieldList>& fields() const { return fields_; }

private:
    int checked_index(const QString& name) const;

    std::shared_ptr<const FieldList> fields_;
    std::vector<QVariant> values_;
};

}
