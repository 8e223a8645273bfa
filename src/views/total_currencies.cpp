#include "views/total_currencies.h"

#include "ebayapi/code_tables.h"
#include "platform/db/book_versions.h"
#include "platform/db/database.h"

#include <set>

namespace gavelry::views {

bool TotalCurrencies::several(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted)
{
    const qint64 version = db::data_version(db), changes = db.total_changes();
    if (version == version_ && changes == changes_ && table == table_ && where == where_ && counted == counted_)
        return several_;
    if (!db.has_column(table, QStringLiteral("siteid")))
        return false;
    // Only the rows' sites are read, each pair once.
    const bool listed = db.has_column(table, QStringLiteral("Bulk_list_siteid"));
    QString sql = QStringLiteral("SELECT DISTINCT siteid, %1 FROM \"%2\"")
                      .arg(listed ? QStringLiteral("Bulk_list_siteid") : QStringLiteral("NULL"), table);
    QStringList conditions;
    if (!where.empty())
        conditions << QLatin1Char('(') + where.sql + QLatin1Char(')');
    if (!counted.isEmpty())
        conditions << QLatin1Char('(') + counted + QLatin1Char(')');
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    std::set<QString> currencies;
    for (const db::Record& r : db.rows(sql, where.values)) {
        const QString currency = ebayapi::row_currency(r.value_at(0), r.value_at(1));
        if (!currency.isEmpty())
            currencies.insert(currency);
    }
    table_ = table;
    where_ = where;
    counted_ = counted;
    version_ = version;
    changes_ = changes;
    several_ = currencies.size() > 1;
    return several_;
}

}
