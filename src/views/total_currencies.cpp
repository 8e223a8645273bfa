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
    std::vector<QVariantList> sites;
    for (const db::Record& r : db.rows(sql, where.values))
        sites.push_back({r.value_at(0), r.value_at(1)});
    table_ = table;
    where_ = where;
    counted_ = counted;
    version_ = version;
    changes_ = changes;
    return answer(sites);
}

bool TotalCurrencies::several(db::Database& db, const QString& table, const std::vector<QVariantList>& sites)
{
    if (!db.has_column(table, QStringLiteral("siteid")))
        return false;
    // The pairs hold for as long as their reader says; nothing is kept here.
    version_ = -1;
    return answer(sites);
}

bool TotalCurrencies::answer(const std::vector<QVariantList>& sites)
{
    std::set<QString> currencies;
    for (const QVariantList& pair : sites) {
        const QString currency = ebayapi::row_currency(pair.value(0), pair.value(1));
        if (!currency.isEmpty())
            currencies.insert(currency);
    }
    several_ = currencies.size() > 1;
    return several_;
}

}
