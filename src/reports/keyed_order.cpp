#include "reports/keyed_order.h"

#include <QRegularExpression>

namespace gavelry::reports {

std::vector<OrderKey> seek_keys(const QString& order, const QString& table)
{
    // A text column may carry its order's collation: the conditions that
    // take a run up compare with the same one, so ties and ranges agree with
    // the ORDER BY.
    static const QRegularExpression term(
        QStringLiteral("^\\s*((?:\\w+\\.)?(?:\"\\w+\"|\\w+)(?:\\s+COLLATE\\s+\\w+)?)(?:\\s+(ASC|DESC))?\\s*$"),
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

namespace {

// Rows tied with the start row on a key. Where the query bounds the key
// too (a period), a range of one value rather than "=": SQLite would take
// the query's range over an equality, but takes the first of two ranges.
db::SqlCondition tied(const OrderKey& key, const QVariant& v)
{
    const QString& k = key.sql;
    if (v.isNull() || !v.isValid())
        return {k + QStringLiteral(" IS NULL"), {}};
    if (key.bounded)
        return {QStringLiteral("%1 >= ? AND %1 <= ?").arg(k), {v, v}};
    return {k + QStringLiteral(" = ?"), {v}};
}

// Rows after the start row's value of a key, in the key's way: a null sorts
// before any value (after it, descending). Two parts where one range cannot
// say it, in their order.
std::vector<db::SqlCondition> after(const OrderKey& key, const QVariant& v, bool or_tied)
{
    const QString& k = key.sql;
    const bool null = v.isNull() || !v.isValid();
    std::vector<db::SqlCondition> out;
    if (!key.descending) {
        if (null)
            out.push_back({or_tied ? QStringLiteral("1") : k + QStringLiteral(" IS NOT NULL"), {}});
        else
            out.push_back({k + (or_tied ? QStringLiteral(" >= ?") : QStringLiteral(" > ?")), {v}});
    } else {
        if (!null)
            out.push_back({k + (or_tied ? QStringLiteral(" <= ?") : QStringLiteral(" < ?")), {v}});
        if (!null || or_tied)
            out.push_back({k + QStringLiteral(" IS NULL"), {}});
    }
    return out;
}

}

std::vector<db::SqlCondition> at_or_after(const std::vector<OrderKey>& keys, const QVariantList& at)
{
    // Tied on every key before the last and at or after on the last, then
    // tied on one key fewer and after on the one that ends the ties, and so
    // on: each part a range of an index on the keys, in the order's turn.
    auto value = [&at](size_t i) { return qsizetype(i) < at.size() ? at[qsizetype(i)] : QVariant(); };
    std::vector<db::SqlCondition> parts;
    for (size_t level = keys.size(); level-- > 0;) {
        db::SqlCondition ties;
        for (size_t i = 0; i < level; ++i) {
            const db::SqlCondition t = tied(keys[i], value(i));
            ties.sql += (ties.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + t.sql;
            ties.values += t.values;
        }
        for (const db::SqlCondition& rest : after(keys[level], value(level), level + 1 == keys.size())) {
            // The ties and the range first: where the query bounds the same
            // key too, SQLite starts the index at the first bound it is given.
            db::SqlCondition part = ties;
            part.sql += (part.sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + rest.sql;
            part.values += rest.values;
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

KeyedQuery keyed_query(QString columns, const QString& from, const db::SqlCondition& where, const QString& order, const QString& table)
{
    std::vector<OrderKey> keys = seek_keys(order, table);
    for (OrderKey& k : keys)
        k.bounded = where.sql.contains(k.sql, Qt::CaseInsensitive);
    KeyedQuery q;
    for (size_t i = 0; i < keys.size(); ++i) {
        q.resume_keys << QStringLiteral("report_key_%1").arg(i);
        columns += QStringLiteral(", %1 AS %2").arg(keys[i].sql, q.resume_keys.back());
    }
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(columns, from);
    const QString ordered = keys.empty() ? order : order_by(keys);
    q.sql = select + QStringLiteral("%1 ORDER BY %2").arg(where.sql, ordered);
    q.values = where.values;
    if (keys.empty())
        return q;
    // A query a part, each read from its index in order.
    q.resume_from = [select, where, keys, ordered](const QVariantList& at) {
        std::vector<std::pair<QString, QVariantList>> queries;
        for (const db::SqlCondition& part : at_or_after(keys, at))
            queries.emplace_back(select + QStringLiteral("%1 AND (%2) ORDER BY %3").arg(part.sql, where.sql, ordered), part.values + where.values);
        return queries;
    };
    // Each listed row found by its rowid: the table is read without its
    // indexes, which would have SQLite read every row one of them covers
    // (the account's, say). The order sorts only those rows.
    auto ends_name = [&from](qsizetype at) { return at == from.size() || (!from.at(at).isLetterOrNumber() && from.at(at) != u'_'); };
    for (const QString& named : {table, QStringLiteral("\"%1\"").arg(table)})
        if (from.startsWith(named) && ends_name(named.size())) {
            const QString among = QStringLiteral("SELECT %1 FROM %2 NOT INDEXED%3 WHERE %4.rowid IN (SELECT value FROM json_each(?)) AND (%5) ORDER BY %6")
                                      .arg(columns, named, from.mid(named.size()), table, where.sql, ordered);
            q.rows_among = [among, values = where.values](const QString& ids) { return std::pair(among, QVariantList{ids} + values); };
            break;
        }
    return q;
}

}
