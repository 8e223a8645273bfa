#include "reports/keyed_order.h"

#include <QRegularExpression>

namespace gavelry::reports {

std::vector<OrderKey> seek_keys(const QString& order, const QString& table)
{
    static const QRegularExpression term(QStringLiteral("^\\s*((?:\\w+\\.)?(?:\"\\w+\"|\\w+))(?:\\s+(ASC|DESC))?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    std::vector<OrderKey> keys;
    for (const QString& part : order.split(u',')) {
        const QRegularExpressionMatch m = term.match(part);
        if (!m.hasMatch())
            return {};
        keys.push_back({m.captured(1), m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
    }
    // The way of the last key: an index on the keys gives the rowid that way too.
    const QString rowid = table + QStringLiteral(".rowid");
    const QString& last = keys.back().sql;
    if (last.compare(rowid, Qt::CaseInsensitive) != 0 && last.compare(QLatin1String("rowid"), Qt::CaseInsensitive) != 0)
        keys.push_back({rowid, keys.back().descending});
    return keys;
}

QString order_by(const std::vector<OrderKey>& keys)
{
    QStringList terms;
    for (const OrderKey& k : keys)
        terms << (k.descending ? k.sql + QStringLiteral(" DESC") : k.sql);
    return terms.join(QStringLiteral(", "));
}

db::SqlCondition at_or_after(const std::vector<OrderKey>& keys, const QVariantList& at)
{
    // From the last key back: at or after on the last, then for each key
    // before, after it or tied on it and at or after on the rest.
    db::SqlCondition c;
    for (size_t i = keys.size(); i-- > 0;) {
        const QString& k = keys[i].sql;
        const QVariant v = qsizetype(i) < at.size() ? at[qsizetype(i)] : QVariant();
        const bool null = v.isNull() || !v.isValid();
        const bool last = i + 1 == keys.size();
        if (!keys[i].descending) {
            if (null)
                c = last ? db::SqlCondition{QStringLiteral("1"), {}}
                         : db::SqlCondition{QStringLiteral("(%1 IS NOT NULL OR (%1 IS NULL AND %2))").arg(k, c.sql), c.values};
            else
                c = last ? db::SqlCondition{k + QStringLiteral(" >= ?"), {v}}
                         : db::SqlCondition{QStringLiteral("(%1 > ? OR (%1 = ? AND %2))").arg(k, c.sql), QVariantList{v, v} + c.values};
        } else {
            if (null)
                c = last ? db::SqlCondition{k + QStringLiteral(" IS NULL"), {}}
                         : db::SqlCondition{QStringLiteral("(%1 IS NULL AND %2)").arg(k, c.sql), c.values};
            else
                c = last ? db::SqlCondition{QStringLiteral("(%1 <= ? OR %1 IS NULL)").arg(k), {v}}
                         : db::SqlCondition{QStringLiteral("(%1 < ? OR %1 IS NULL OR (%1 = ? AND %2))").arg(k, c.sql),
                                            QVariantList{v, v} + c.values};
        }
    }
    // A range on the first key as well, so an index on it starts there
    // (ascending only: descending, the nulls come after every value).
    if (!keys.empty() && !keys.front().descending && !at.isEmpty() && !at.front().isNull() && at.front().isValid())
        c = db::SqlCondition{keys.front().sql + QStringLiteral(" >= ? AND ") + c.sql, QVariantList{at.front()} + c.values};
    return c;
}

KeyedQuery keyed_query(QString columns, const QString& from, const db::SqlCondition& where, const QString& order, const QString& table)
{
    const std::vector<OrderKey> keys = seek_keys(order, table);
    KeyedQuery q;
    for (size_t i = 0; i < keys.size(); ++i) {
        q.resume_keys << QStringLiteral("report_key_%1").arg(i);
        columns += QStringLiteral(", %1 AS %2").arg(keys[i].sql, q.resume_keys.back());
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(columns, from);
    const QString ordered = keys.empty() ? order : order_by(keys);
    q.sql = select + QStringLiteral("%1 ORDER BY %2").arg(where.sql, ordered);
    q.values = where.values;
    if (!keys.empty())
        q.resume_from = [select, where, keys, ordered](const QVariantList& at) {
            const db::SqlCondition seek = at_or_after(keys, at);
            // The seek first: where the query bounds the first key too (a
            // period), SQLite starts the index at the first bound it is given.
            return std::pair(select + QStringLiteral("%1 AND (%2) ORDER BY %3").arg(seek.sql, where.sql, ordered), seek.values + where.values);
        };
    return q;
}

}
