#include "views/total_currencies.h"

#include "ebayapi/code_tables.h"
#include "platform/db/book_versions.h"
#include "platform/db/database.h"
#include "platform/db/distinct_rows.h"

#include <set>

namespace gavelry::views {

QString TotalCurrencies::sites_sql(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted)
{
    // Only the rows' sites are read, each pair once, in one pass over the
    // index that counts the view, which holds them.
    QStringList fields;
    for (const QString& f : site_fields())
        fields << (db.has_column(table, f) ? f : QStringLiteral("NULL"));
    QString sql = QStringLiteral("SELECT distinct_rows(%1) FROM \"%2\"").arg(fields.join(QStringLiteral(", ")), table);
    QStringList conditions;
    if (!where.empty())
        conditions << QLatin1Char('(') + where.sql + QLatin1Char(')');
    if (!counted.isEmpty())
        conditions << QLatin1Char('(') + counted + QLatin1Char(')');
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return sql;
}

core::TotalForm TotalCurrencies::of(db::Database& db, const QString& table, const db::SqlCondition& where, const QString& counted)
{
    const qint64 version = db::data_version(db), changes = db.total_changes();
    if (version == version_ && changes == changes_ && table == table_ && where == where_ && counted == counted_)
        return answer_;
    if (!db.has_column(table, QStringLiteral("siteid")))
        return {};
    const std::vector<QVariantList> sites = db::read_distinct_rows(db.scalar(sites_sql(db, table, where, counted), where.values));
    table_ = table;
    where_ = where;
    counted_ = counted;
    version_ = version;
    changes_ = changes;
    return answer(sites);
}

core::TotalForm TotalCurrencies::of(db::Database& db, const QString& table, const std::vector<QVariantList>& sites)
{
    if (!db.has_column(table, QStringLiteral("siteid")))
        return {};
    // The pairs hold for as long as their reader says; nothing is kept here.
    version_ = -1;
    return answer(sites);
}

core::TotalForm TotalCurrencies::answer(const std::vector<QVariantList>& sites)
{
    // Rows of no known currency count as one of their own (the empty code),
    // as on a report: beside known ones the Total is of several.
    std::set<QString> currencies;
    for (const QVariantList& row : sites)
        currencies.insert(ebayapi::row_currency(row.value(0), row.value(1), row.value(2)));
    answer_ = core::total_form(currencies);
    return answer_;
}

}
