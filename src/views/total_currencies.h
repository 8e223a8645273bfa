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

// The currencies of the rows of a view the Total adds (those of `where`
// meeting `counted`, every one when it is empty), as their sites say: one
// (the Total is shown in it), several (the Total says so) or none known (the
// regional form). Read again only when the book or the rows asked for
// changed since the last answer.
struct RowCurrencies {
    // The one currency's ISO code; empty when none is known or several are.
    QString one;
    bool several = false;
    bool operator==(const RowCurrencies&) const = default;
};

class TotalCurrencies {
public:
    RowCurrencies of(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);
    // The same answer from those rows' distinct (siteid, Bulk_list_siteid,
    // currency), already read with their total, without reading the rows again.
    RowCurrencies of(db::Database& db, const QString& table, const std::vector<QVariantList>& sites);

    // The read of the first form: the distinct pairs of those rows, as one value.
    static QString sites_sql(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted);

    // The rows' columns whose pairs the second form takes.
    static QStringList site_fields() { return {QStringLiteral("siteid"), QStringLiteral("Bulk_list_siteid"), QStringLiteral("currency")}; }

private:
    // The answer over these pairs.
    RowCurrencies answer(const std::vector<QVariantList>& sites);

    QString table_, counted_;
    db::SqlCondition where_;
    qint64 version_ = -1, changes_ = -1;
    RowCurrencies answer_;
};

}
