#pragma once

#include "platform/db/sql_condition.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

namespace gavelry::db {
class Database;
}

namespace gavelry::views {

// Whether the rows of a view the Total adds (those of `where` meeting
// `counted`, every one when it is empty) are in more than one currency, as
// their sites say. Read again only when the book or the rows asked for
// changed since the last answer.
class TotalCurrencies {
public:
    bool several(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);
    // The same answer from those rows' distinct (siteid, Bulk_list_siteid)
    // pairs, already read with their total, without reading the rows again.
    bool several(db::Database& db, const QString& table, const std::vector<QVariantList>& sites);

    // The read of the first form: the distinct pairs of those rows, as one value.
    static QString sites_sql(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);

    // The rows' columns whose pairs the second form takes.
    static QStringList site_fields() { return {QStringLiteral("siteid"), QStringLiteral("Bulk_list_siteid")}; }

private:
    // The answer over these pairs.
    bool answer(const std::vector<QVariantList>& sites);

    QString table_, counted_;
    db::SqlCondition where_;
    qint64 version_ = -1, changes_ = -1;
    bool several_ = false;
};

}
