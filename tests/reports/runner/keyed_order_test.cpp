#include "reports/keyed_order.h"
#include "reports/report_catalogue.h"

#include "platform/db/database.h"
#include "support/temp_book.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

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
    // The same rows where the condition bounds the keys too, as a period does.
    const db::SqlCondition bounded{account.sql + QStringLiteral(" AND (seller.\"End\" IS NULL OR seller.\"End\" >= '2026') AND "
                                                                "(seller.Title IS NULL OR seller.Title >= ' ')"),
                                   account.values};
    const char* const orders[] = {"seller.\"End\"", "seller.\"End\" DESC", "seller.Title ASC, seller.\"End\" ASC",
                                  "seller.Contact ASC, seller.Payment ASC, seller.Status_date ASC", "seller.Payment DESC",
                                  "seller.\"End\" DESC, seller.rowid", "seller.Title DESC, seller.Status_date ASC",
                                  // A view's own sort, as the list print takes it.
                                  "\"Title\" ASC, \"Payment\" DESC, rowid",
                                  // Titles in the desktop's language, as the grid sorts them.
                                  "seller.Title COLLATE user_language ASC, seller.\"End\" ASC", "\"Title\" COLLATE user_language DESC, rowid"};
    for (const db::SqlCondition& where : {account, bounded}) {
        SCOPED_TRACE(where.sql.toStdString());
        for (const char* order : orders) {
            SCOPED_TRACE(order);
            const KeyedQuery q = keyed_query(QStringLiteral("seller.item"), QStringLiteral("seller"), where, QString::fromLatin1(order),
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
                QStringList rest;
                for (const auto& [sql, values] : q.resume_from(keys))
                    rest += items(db, sql, values);
                ASSERT_EQ(rest, all.mid(qsizetype(i))) << i;
            }
        }
    }
    // An expression is no key: such an order is taken up by skipping rows.
    EXPECT_FALSE(keyed_query(QStringLiteral("seller.item"), QStringLiteral("seller"), account,
                             QStringLiteral("IFNULL(seller.Price, 0) DESC, seller.rowid"), QStringLiteral("seller"))
                     .resume_from);
}

QString plan_of(db::Database& db, const QString& sql, const QVariantList& values)
{
    QStringList plan;
    for (const db::Record& r : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, values))
        plan << r.value(QStringLiteral("detail")).toString();
    return plan.join(u'\n');
}

// The reports over every sale or finished auction of an account read their
// rows in order from an index: the first page without sorting them all, and
// a page far in from the index at its row, not from the account's first.
// One ordered by title reads the account's rows from the index and sorts them.
TEST(KeyedOrder, LongReportsReadTheirOrderFromAnIndexAndResumeInIt)
{
    test::TempBook book;
    db::Database& db = book.db();
    ReportValues v;
    v.account = QStringLiteral("tidewater");
    v.period_start = QDate(2026, 1, 1);
    v.period_end = QDate(2026, 3, 31);
    struct Case {
        int node;
        const char* index;
        // The row to start at, by its keys.
        QVariantList at;
        // Where the index starts for the first part and for the last.
        const char* first_range;
        const char* range;
        // Titles in the desktop's language: an order no stored index can
        // hold (it changes with the language), so the account's rows found
        // by the index are sorted.
        bool sorted = false;
    };
    const Case cases[] = {
        {4, "seller_report_end", {QStringLiteral("2026-02-01T10:00:00"), qint64(42)}, "End>? AND End<?", "End>? AND End<?"},
        {15, "seller_report_contact", {1, 0, 0, QStringLiteral("2026-02-03"), qint64(42)},
         "Contact=? AND Response=? AND Payment=? AND Status_date=? AND rowid>?", "Contact>?"},
        {15, "seller_report_contact", {0, 0, 0, QVariant(), qint64(42)},
         "Contact=? AND Response=? AND Payment=? AND Status_date=? AND rowid>?", "Contact>?"},
        {16, "seller_report_title", {QStringLiteral("Meissen porcelain figurine"), QStringLiteral("2026-02-01T10:00:00"), qint64(42)},
         "username=? AND Completed=?", "username=? AND Completed=?", true},
        {17, "seller_report_end", {QStringLiteral("2026-02-01T10:00:00"), qint64(42)}, "End=? AND rowid>?", "End>?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        const ReportQuery q = catalogue_entry(c.node)->query(v, db);
        const QString first = plan_of(db, q.sql, q.values);
        EXPECT_TRUE(first.contains(QStringLiteral("USING INDEX %1").arg(QLatin1String(c.index)))) << first.toStdString();
        EXPECT_EQ(first.contains(QStringLiteral("TEMP B-TREE")), c.sorted) << first.toStdString();
        if (c.sorted) {
            EXPECT_TRUE(first.contains(QLatin1String(c.first_range))) << first.toStdString();
        }
        ASSERT_TRUE(q.resume_from);
        // The first part, with the rows tied with the start row on all
        // keys but the last, starts in the index at that row; the rest at
        // their first key's value.
        const auto parts = q.resume_from(c.at);
        ASSERT_GE(parts.size(), 2u);
        for (size_t i = 0; i < parts.size(); ++i) {
            SCOPED_TRACE(i);
            const QString resumed = plan_of(db, parts[i].first, parts[i].second);
            if (c.sorted) {
                // Found by an index (the account's, or the rows tied on the title by their end date), never by reading the table.
                EXPECT_TRUE(resumed.contains(QLatin1String("SEARCH seller USING INDEX"))) << resumed.toStdString();
                continue;
            }
            EXPECT_TRUE(resumed.contains(QLatin1String(c.index))) << resumed.toStdString();
            EXPECT_FALSE(resumed.contains(QStringLiteral("TEMP B-TREE"))) << resumed.toStdString();
            if (i == 0 || i + 1 == parts.size()) {
                EXPECT_TRUE(resumed.contains(QLatin1String(i == 0 ? c.first_range : c.range))) << resumed.toStdString();
            }
        }
    }
}

// The steps SQLite takes for one query, adding the rows it hands out to `rows`.
int steps_of(const QString& path, const QString& sql, const QVariantList& values, int limit, int& rows)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    const QByteArray text = (sql + QStringLiteral(" LIMIT %1").arg(limit - rows)).toUtf8();
    EXPECT_EQ(sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            sqlite3_bind_null(st, i + 1);
        else if (v.metaType().id() == QMetaType::QString)
            sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        ++rows;
    const int steps = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_VM_STEP, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return steps;
}

// The steps SQLite takes to hand out the first `limit` rows of queries read
// one after another.
int steps_for(const QString& path, const std::vector<std::pair<QString, QVariantList>>& queries, int limit)
{
    int steps = 0, rows = 0;
    for (const auto& [sql, values] : queries)
        if (rows < limit)
            steps += steps_of(path, sql, values, limit, rows);
    EXPECT_EQ(rows, limit);
    return steps;
}

// A page near the end of a period is read from its own row on: SQLite
// starts the index there, not at the period's first day (the period bounds
// the end date too), so it steps over about as many rows as a first page.
TEST(KeyedOrder, APageFarIntoAPeriodStartsAtItsRow)
{
    test::TempBook book;
    db::Database& db = book.db();
    db.execute(QStringLiteral("DELETE FROM seller"));
    db.execute(QStringLiteral("INSERT INTO setup (Userid, name) VALUES ('tidewater', 'Tidewater Antiques')"));
    {
        db::Transaction t(db);
        for (int i = 0; i < 4000; ++i)
            db.execute(QStringLiteral("INSERT INTO seller (item, username, \"End\", Price, Completed, Reserve_met) VALUES (?, 'tidewater', ?, 100000, 1, 1)"),
                       {QString::number(110000000000LL + i), QDateTime(QDate(2026, 1, 1).addDays(i % 90), QTime(i % 24, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
        t.commit();
    }
    ReportValues v;
    v.account = QStringLiteral("tidewater");
    v.period_start = QDate(2026, 1, 1);
    v.period_end = QDate(2026, 3, 31);
    const ReportQuery q = catalogue_entry(4)->query(v, db);
    const std::vector<db::Record> rows = db.rows(q.sql, q.values);
    ASSERT_EQ(rows.size(), 4000u);
    QVariantList near_end;
    for (const QString& k : q.resume_keys)
        near_end << rows[3900].value(k);
    const int first = steps_for(book.path(), {{q.sql, q.values}}, 50), far = steps_for(book.path(), q.resume_from(near_end), 50);
    // Each row passed over costs a few steps: 3,900 of them would add half again.
    EXPECT_LT(far, first + first / 2) << far << " steps against " << first;
}

}
}
