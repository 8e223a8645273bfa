#pragma once

#include "core/money.h"
#include "platform/db/sql_condition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::views {

// The form of the Total of the rows of a view (those of `where` meeting
// `counted`, every one when it is empty), from their currencies as their
// sites say (core::total_form). Read again only when the book or the rows
// asked for changed since the last answer.
class TotalCurrencies {
public:
    core::TotalForm of(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);
    // The same answer from those rows' distinct (siteid, Bulk_list_siteid,
    // currency), already read with their total, without reading the rows again.
    core::TotalForm of(db::Database& db, const QString& table, const std::vector<QVariantList>& sites);

    // The read of the first form: the distinct pairs of those rows, as one value.
    static QString sites_sql(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);

    // The rows' columns whose pairs the second form takes.
    static QStringList site_fields() { return {QStringLiteral("siteid"), QStringLiteral("Bulk_list_siteid"), QStringLiteral("currency")}; }

private:
    // The answer over these pairs.
    core::TotalForm answer(const std::vector<QVariantList>& sites);

    QString table_, counted_;
    db::SqlCondition where_;
    qint64 version_ = -1, changes_ = -1;
    core::TotalForm answer_;
};

}
