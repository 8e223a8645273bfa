#pragma once

#include <QString>
#include <QVariantList>

namespace gavelry::db {

// A piece of SQL with '?' placeholders and the values that go in them.
// Values never become SQL text; only the program's own fixed names do.
struct SqlCondition {
    QString sql;
    QVariantList values;

    bool empty() const { return sql.trimmed().isEmpty(); }
    bool operator==(const SqlCondition& other) const = default;

    // "a AND b", keeping both value lists in placeholder order.
    SqlCondition operator&&(const SqlCondition& other) const;
};

}
