#pragma once

#include "platform/db/sql_condition.h"
#include "platform/report/report_layout.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace gavelry::reports {

// One term of a query's order: a plain column (with its collation, if
// any), and which way it runs.
struct OrderKey {
    QString sql;
    bool descending = false;
    // The query's condition bounds it too (a period on the end date).
    bool bounded = false;
};

// The terms of an order when each is a plain column ("table.column" or
// "column", optionally with a COLLATE and ASC or DESC), with `table`'s rowid after them (the way of the
// last) unless it ends the order already: unique together, so a run can be
// taken up at any row by them. Empty for any other order.
std::vector<OrderKey> seek_keys(const QString& order, const QString& table);

// The keys as an ORDER BY list (without the words ORDER BY).
QString order_by(const std::vector<OrderKey>& keys);

// The rows at and after the one whose keys hold `at`, in the keys' order
// (SQLite sorts a null before any value, after it descending), as parts that
// follow one another in that order, each a range of an index on the keys.
std::vector<db::SqlCondition> at_or_after(const std::vector<OrderKey>& keys, const QVariantList& at);

// A report's query, "SELECT columns FROM from WHERE where ORDER BY order",
// and how to take it up at a row where the order allows.
struct KeyedQuery {
    QString sql;
    QVariantList values;
    // Unset when the order has no plain, one-way keys (see seek_keys).
    report::ResumeQuery resume_from;
    // The result columns added for the keys, in their order.
    QStringList resume_keys;
    // Set with resume_from: the rows whose rowids are listed, in the list's order.
    report::RowsQuery rows_among;
};
// With seek keys, the order becomes theirs (the rowid breaking ties) and
// the columns gain one per key.
KeyedQuery keyed_query(QString columns, const QString& from, const db::SqlCondition& where, const QString& order, const QString& table);

}
