#include "reports/keyed_order.h"

#include "platform/db/database.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>

namespace gavelry::reports {
namespace {

QStringList items(db::Database& db, const QString& sql, const QVariantList& values)
{
    QStringList out;
    for (const db::Record& r : db.rows(sql, values))
        out << r.value(QStringLiteral("item")).toString();
    return out;
}

// Taken up at any row, the keyed query reads exactly that row and the ones
// after it in the straight query's order: nulls first ascending and last
// descending, ties on every column, titles equal but for their case, orders
// one way and mixed.
TEST(KeyedOrder, TakenUpAtEveryRowReadsTheRestOfTheStraightOrder)
{
    test::TempBook book;
    db::Database& db = book.db();
    db.execute(QStringLiteral("DELETE FROM seller"));
    {
        db::Transaction t(db);
        const QStringList titles{QStringLiteral("Meissen porcelain figurine, shepherdess with lamb"),
                                 QStringLiteral("MEISSEN PORCELAIN FIGURINE, SHEPHERDESS WITH LAMB"),
                                 QStringLiteral("Victorian brass carriage clock with key, working 8-day movement")};
        for (int i = 0; i < 60; ++i)
            db.execute(QStringLiteral("INSERT INTO seller (item, username, Title, \"End\", Status_date, Contact, Payment, Completed) "
                                      "VALUES (?, 'tidewater', ?, ?, ?, ?, ?, 1)"),
                       {QString::number(110000000000LL + i * 7919), i % 7 == 0 ? QVariant() : QVariant(titles[i % 3]),
                        i % 5 == 0 ? QVariant() : QVariant(QStringLiteral("2026-02-%1 18:30:00").arg(10 + i % 4)),
                        i % 3 == 0 ? QVariant() : QVariant(QStringLiteral("2026-03-0%1").arg(1 + i % 2)), int(i % 2), int(i % 3 == 1)});
        t.commit();
    }
    const db::SqlCondition account{QStringLiteral("seller.username = ? AND seller.Completed = 1"), {QStringLiteral("tidewater")}};
    for (const char* order : {"seller.\"End\"", "seller.\"End\" DESC", "seller.Title ASC, seller.\"End\" ASC",
                              "seller.Contact ASC, seller.Payment ASC, seller.Status_date ASC", "seller.Payment DESC",
                              "seller.\"End\" DESC, seller.rowid", "seller.Title DESC, seller.Status_date ASC"}) {
        SCOPED_TRACE(order);
        const KeyedQuery q = keyed_query(QStringLiteral("seller.item"), QStringLiteral("seller"), account, QString::fromLatin1(order),
                                         QStringLiteral("seller"));
        ASSERT_TRUE(q.resume_from);
        const std::vector<db::Record> rows = db.rows(q.sql, q.values);
        ASSERT_EQ(rows.size(), 60u);
        QStringList all;
        for (const db::Record& r : rows)
            all << r.value(QStringLiteral("item")).toString();
        for (size_t i = 0; i < rows.size(); ++i) {
            QVariantList keys;
            for (const QString& k : q.resume_keys)
                keys << rows[i].value(k);
            const auto [sql, values] = q.resume_from(keys);
            ASSERT_EQ(items(db, sql, values), all.mid(qsizetype(i))) << i;
        }
    }
    // An expression is no key: such an order is taken up by skipping rows.
    EXPECT_FALSE(keyed_query(QStringLiteral("seller.item"), QStringLiteral("seller"), account,
                             QStringLiteral("IFNULL(seller.Price, 0) DESC, seller.rowid"), QStringLiteral("seller"))
                     .resume_from);
}

// The sales reports' resume starts where an index on the account and end
// date puts it, rather than reading the account's rows before it.
TEST(KeyedOrder, TheEndDateResumeStartsInTheIndex)
{
    test::TempBook book;
    const KeyedQuery q = keyed_query(QStringLiteral("seller.item"), QStringLiteral("seller"),
                                     {QStringLiteral("seller.\"End\" >= ? AND seller.\"End\" <= ? AND seller.username = ?"),
                                      {QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31 23:59:59"), QStringLiteral("tidewater")}},
                                     QStringLiteral("seller.\"End\""), QStringLiteral("seller"));
    const auto [sql, values] = q.resume_from({QStringLiteral("2026-02-01 10:00:00"), qint64(42)});
    QStringList plan;
    for (const db::Record& r : book.db().rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values))
        plan << r.value(QStringLiteral("detail")).toString();
    const QString text = plan.join(u'\n');
    EXPECT_TRUE(text.contains(QStringLiteral("USING INDEX seller_report_end (username=? AND End>? AND End<?)"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("TEMP B-TREE"))) << text.toStdString();
}

}
}
