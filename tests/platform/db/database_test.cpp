#include "platform/db/book_backup.h"
#include "platform/db/book_job.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/distinct_rows.h"
#include "platform/db/language_order.h"
#include "platform/db/db_error.h"
#include "platform/db/deferred_checkpoint.h"
#include "platform/db/recordset.h"
#include "platform/db/scratch_files.h"
#include "support/book_lock.h"
#include "support/file_size_limit.h"
#include "support/killed_child.h"
#include "support/long_name.h"
#include "support/small_disk.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

using namespace gavelry;
using namespace gavelry::db;

namespace {

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/book.db");
        db = std::make_unique<Database>(Database::create(path,
            QStringLiteral("CREATE TABLE seller (item TEXT COLLATE NOCASE, username TEXT COLLATE NOCASE, Title TEXT COLLATE NOCASE,\n"
                           " Price INTEGER, Completed INTEGER NOT NULL DEFAULT 0, \"End\" TEXT);\n"
                           "CREATE TABLE Misc (refurl TEXT);\n"), 1));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

// 25,000 listings: a book larger than SQLite's cache, whose copy makes a journal beside it.
void add_larger_than_the_cache(Database& db)
{
    Transaction tx(db);
    for (int i = 0; i < 25000; ++i)
        db.execute("INSERT INTO seller (item, username, Title, Price) VALUES (?, 'tidewater', ?, ?)",
                   {QString::number(120000000000LL + i * 613),
                    QStringLiteral("Art Deco chrome and bakelite table lamp, original shade, rewired 2025, lot %1").arg(i, 5, 10, QChar(u'0')),
                    qint64(9870000 + i)});
    tx.commit();
}

// Beside the large account a small one, each with its index in End order,
// as the book's own status indexes give a view.
void add_large_and_small_accounts(Database& db)
{
    add_larger_than_the_cache(db);
    db.execute("UPDATE seller SET username = 'harbourfinds' WHERE rowid % 1000 = 0");
    db.execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
}

// A control that sums the prices, reading on a thread of its own from
// `own_thread_from` rows while this thread's events turn.
void sum_prices(DataControl& dc, qint64 own_thread_from)
{
    dc.set_sum_field("Price");
    dc.set_own_thread_from(own_thread_from);
    dc.set_wait([](const std::function<bool()>& ended) {
        while (!ended())
            QCoreApplication::processEvents();
    });
}

// The order as a grid shows it: the rowid breaks ties the way the last term
// runs, so an index on the order's fields gives the whole order.
QString with_ties_by_rowid(const QString& order)
{
    return order + (order.trimmed().endsWith(QLatin1String("DESC"), Qt::CaseInsensitive) ? QStringLiteral(", rowid DESC")
                                                                                             : QStringLiteral(", rowid"));
}

QByteArray table_dump(Database& db)
{
    QByteArray all;
    for (const Record& r : db.rows(QStringLiteral("SELECT * FROM seller ORDER BY rowid")))
        for (int i = 0; i < r.field_count(); ++i)
            all += r.value_at(i).toString().toUtf8() + '|';
    return all;
}

}

TEST(DatabaseOpen, TellsMissingFileMissingFolderAndForeignFileApart)
{
    QTemporaryDir dir;
    auto code_of = [](const QString& p) {
        try {
            Database::open_existing(p);
        } catch (const DbError& e) {
            return e.code();
        }
        return DbErrorCode::Other;
    };
    EXPECT_EQ(code_of(dir.path() + "/absent.db"), DbErrorCode::FileNotFound);
    EXPECT_EQ(code_of(dir.path() + "/no/such/folder/x.db"), DbErrorCode::PathNotFound);
    QFile junk(dir.path() + "/junk.db");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_EQ(code_of(junk.fileName()), DbErrorCode::NotADatabase);
    // Opening never creates the file.
    EXPECT_FALSE(QFile::exists(dir.path() + "/absent.db"));
}

// Only a book left in write-ahead mode in a folder the program cannot write
// is read without its side files: elsewhere they can be made, and a book in
// another journal mode needs none to be read.
TEST(DatabaseOpen, OnlyAWriteAheadBookInAFolderThatTakesNoFileIsReadWithoutItsSideFiles)
{
    struct Case {
        bool folder_writable;
        bool write_ahead;
        bool without_side_files;
    };
    for (const Case c : {Case{true, true, false}, Case{true, false, false}, Case{false, false, false}, Case{false, true, true}})
        EXPECT_EQ(db::read_without_side_files(c.folder_writable, c.write_ahead), c.without_side_files)
            << c.folder_writable << c.write_ahead;
}

// Until the caller knows a file is a book, opening it writes nothing to it:
// an empty file is refused as it is, and another program's database keeps
// its bytes, its mode and its journal.
TEST(DatabaseOpen, OpeningUntouchedWritesNothingToTheFile)
{
    QTemporaryDir dir;
    const QString empty = dir.path() + "/lv.mdb";
    QFile e(empty);
    ASSERT_TRUE(e.open(QIODevice::WriteOnly));
    e.close();
    try {
        Database::open_untouched(empty);
        ADD_FAILURE() << "an empty file opened";
    } catch (const DbError& error) {
        EXPECT_EQ(error.code(), DbErrorCode::NotADatabase);
        EXPECT_EQ(error.message(), QStringLiteral("The file is not a book of this program, or it is damaged."));
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);

    const QString other = dir.path() + "/notes.db";
    {
        Database made = Database::create(other, QStringLiteral("CREATE TABLE notes (body TEXT);"), 0);
        made.scalar(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(other, mode));
    const QFileDevice::Permissions mode_before = QFile::permissions(other);
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    {
        Database opened = Database::open_untouched(other);
        EXPECT_TRUE(opened.has_table(QStringLiteral("notes")));
        EXPECT_EQ(opened.scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(QFile::permissions(other), mode_before);
}

TEST(DatabaseOpen, CreateRefusesAnExistingFile)
{
    QTemporaryDir dir;
    const QString p = dir.path() + "/a.db";
    Database::create(p, QStringLiteral("CREATE TABLE t (x TEXT);"), 1);
    EXPECT_THROW(Database::create(p, QStringLiteral("CREATE TABLE u (x TEXT);"), 1), DbError);
    EXPECT_TRUE(Database::open_existing(p).has_table("T"));
}

TEST_F(DatabaseTest, ValuesWithQuotesAndWildcardsAreStoredAndFoundExactly)
{
    const QStringList awkward = {"O'Brien", "50% off", "say \"hi\"", "a_b", "x'; DROP TABLE seller; --"};
    for (const QString& v : awkward)
        EXPECT_EQ(db->execute("INSERT INTO seller (item, Title) VALUES (?, ?)", {v, v}), 1);
    for (const QString& v : awkward) {
        EXPECT_EQ(db->scalar("SELECT count(*) FROM seller WHERE item = ?", {v}).toInt(), 1) << v.toStdString();
        EXPECT_EQ(db->scalar("SELECT Title FROM seller WHERE item = ?", {v}).toString(), v);
    }
}

TEST_F(DatabaseTest, TextComparesWithoutRegardToCaseAndFieldNamesInAnyCase)
{
    db->execute("INSERT INTO seller (item, username) VALUES ('1', 'Alice')");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM SELLER WHERE USERNAME = ?", {"alice"}).toInt(), 1);
    Recordset rs = db->open_table("Seller");
    EXPECT_EQ(rs.field("USERNAME").toString(), "Alice");
    EXPECT_EQ(rs["username"].toString(), "Alice");
    EXPECT_THROW(rs.field("nosuchfield"), DbError);
}

TEST_F(DatabaseTest, RecordsetAddEditDeleteWithNullRoundTrip)
{
    Recordset rs = db->open_table("seller", {"username = ?", {"bob"}}, "ORDER BY item");
    EXPECT_EQ(rs.record_count(), 0);
    EXPECT_TRUE(rs.eof());
    rs.add_new();
    rs.set("item", "10");
    rs.set("username", "bob");
    rs.set("Price", QVariant());
    rs.update();
    rs.add_new();
    rs.set("item", "20");
    rs.set("username", "bob");
    rs.set("Price", 12500);
    rs.update();

    rs.requery();
    ASSERT_EQ(rs.record_count(), 2);
    EXPECT_TRUE(rs.field("price").isNull());
    EXPECT_EQ(rs.field("Completed").toInt(), 0);  // the yes/no default

    ASSERT_TRUE(rs.find_first([](const Record& r) { return r["item"].toString() == "20"; }));
    rs.edit();
    rs.set("Price", QVariant());
    rs.update();
    EXPECT_TRUE(db->scalar("SELECT Price FROM seller WHERE item = '20'").isNull());
    EXPECT_TRUE(db->scalar("SELECT count(*) FROM seller WHERE Price IS NULL").toInt() == 2);

    rs.delete_row();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller").toInt(), 1);
    EXPECT_FALSE(rs.find_first([](const Record& r) { return r["item"].toString() == "20"; }));
    EXPECT_EQ(db->execute("UPDATE seller SET Title = 'x' WHERE username = 'bob'"), 1);
}

TEST_F(DatabaseTest, InsertsReportTheNewRowid)
{
    DataControl dc(*db);
    dc.set_record_source("seller");
    const qint64 from_control = dc.insert({{"item", "30"}, {"username", "bob"}});
    EXPECT_EQ(from_control, db->scalar("SELECT rowid FROM seller WHERE item = '30'").toLongLong());

    Recordset rs = db->open_table("seller", {"username = ?", {"bob"}});
    rs.add_new();
    rs.set("item", "40");
    rs.set("username", "bob");
    const qint64 from_recordset = rs.update();
    EXPECT_EQ(from_recordset, db->scalar("SELECT rowid FROM seller WHERE item = '40'").toLongLong());
}

TEST_F(DatabaseTest, ReadOnlyRecordsetRefusesEdits)
{
    Recordset rs = db->open_recordset("SELECT count(*) AS n FROM seller");
    EXPECT_EQ(rs.field("N").toInt(), 0);
    EXPECT_THROW(rs.edit(), DbError);
}

TEST_F(DatabaseTest, TransactionThatThrowsHalfWayLeavesTheBookAsItWas)
{
    db->execute("INSERT INTO seller (item, Title) VALUES ('1', 'kept')");
    const QByteArray before = table_dump(*db);
    try {
        Transaction tx(*db);
        db->execute("UPDATE seller SET Title = 'changed'");
        db->execute("INSERT INTO seller (item) VALUES ('2')");
        db->execute("INSERT INTO nosuchtable VALUES (1)");
        tx.commit();
        FAIL() << "expected the insert to fail";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbErrorCode::NoSuchTable);
    }
    EXPECT_EQ(table_dump(*db), before);
}

TEST_F(DatabaseTest, NestedTransactionsCommitTogether)
{
    {
        Transaction outer(*db);
        {
            Transaction inner(*db);
            db->execute("INSERT INTO seller (item) VALUES ('1')");
            inner.commit();
        }
        // The outer one is dropped: the inner write goes with it.
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller").toInt(), 0);
}

TEST_F(DatabaseTest, ErrorsCarryTheirKind)
{
    auto code_of = [&](const QString& sql) {
        try {
            db->execute(sql);
        } catch (const DbError& e) {
            return e.code();
        }
        return DbErrorCode::Other;
    };
    EXPECT_EQ(code_of("SELECT * FROM nosuch"), DbErrorCode::NoSuchTable);
    EXPECT_EQ(code_of("SELECT nosuch FROM seller"), DbErrorCode::NoSuchColumn);
    EXPECT_EQ(code_of("SELEC * FROM seller"), DbErrorCode::Syntax);
    EXPECT_EQ(code_of("INSERT INTO seller (Completed) VALUES (NULL)"), DbErrorCode::Constraint);
}

// SQLite would read a double-quoted name that no table has as a text: every
// connection the program opens, the book's own and a reader's, refuses it.
TEST_F(DatabaseTest, ADoubleQuotedNameNoTableHasIsAnErrorOnEveryConnection)
{
    db->execute("INSERT INTO seller (item, username, Title) VALUES ('1', 'tidewater', 'Shell-shaped brooch')");
    Database existing = Database::open_existing(path);
    Database reader = Database::open_reader(path);
    for (Database* connection : {db.get(), &existing, &reader}) {
        const auto code_of = [&](const QString& sql) {
            try {
                connection->scalar(sql);
            } catch (const DbError& e) {
                return e.code();
            }
            return DbErrorCode::Other;
        };
        EXPECT_EQ(code_of(R"(SELECT count(*) FROM seller WHERE "Seller_id" LIKE '%ell%')"), DbErrorCode::NoSuchColumn);
        EXPECT_EQ(code_of(R"(SELECT count(*) FROM seller WHERE "Taxable" > 1)"), DbErrorCode::NoSuchColumn);
        EXPECT_EQ(connection->scalar(R"(SELECT count(*) FROM seller WHERE "Title" LIKE '%ell%')").toInt(), 1);
    }
    EXPECT_ANY_THROW(db->execute(R"(CREATE INDEX seller_nosuch ON seller ("nosuch"))"));
}

TEST_F(DatabaseTest, DataControlPagesInOrderAndSavesPendingEdits)
{
    {
        Transaction tx(*db);
        Statement st = db->prepare("INSERT INTO seller (item, username, \"End\") VALUES (?, ?, ?)");
        for (int i = 0; i < 1000; ++i)
            st.execute({QString::number(i), i % 2 ? "a" : "b", QStringLiteral("2026-01-01 00:%1:00").arg(i % 60, 2, 10, QChar('0'))});
        tx.commit();
    }
    DataControl dc(*db);
    dc.set_record_source("seller", {"username = ?", {"a"}}, "order by end desc");
    dc.refresh();
    ASSERT_EQ(dc.record_count(), 500);
    // Every row exactly once across pages, in order.
    QSet<QString> seen;
    QString previous_end = "9999";
    for (qint64 i = 0; i < dc.record_count(); ++i) {
        const Record& r = dc.row(i);
        EXPECT_LE(r["End"].toString(), previous_end);
        previous_end = r["End"].toString();
        seen.insert(r["item"].toString());
    }
    EXPECT_EQ(seen.size(), 500);

    dc.set_current_index(300);
    const QString item = dc.value("item").toString();
    dc.set_value("Title", "edited");
    EXPECT_EQ(dc.value("title").toString(), "edited");
    EXPECT_TRUE(db->scalar("SELECT Title FROM seller WHERE item = ?", {item}).isNull());
    dc.save();
    EXPECT_EQ(db->scalar("SELECT Title FROM seller WHERE item = ?", {item}).toString(), "edited");

    dc.set_record_source("seller", {"username = ?", {"nobody"}});
    dc.refresh();
    EXPECT_FALSE(dc.has_current());
    EXPECT_THROW(dc.current(), DbError);
    EXPECT_GT(dc.fields().size(), 0);
}

TEST_F(DatabaseTest, DataControlWritesSomeFieldsNowAndKeepsOtherEditsPending)
{
    db->execute("INSERT INTO seller (item, username, Title, Price) VALUES ('1', 'a', 'old', 5)");
    DataControl dc(*db);
    dc.set_record_source("seller", {"username = ?", {"a"}});
    dc.refresh();
    dc.set_value("Title", "typed");
    dc.set_value("Completed", 0);
    dc.update_current({{"completed", 1}, {"Price", 7}});
    // Written fields are in the book and no longer pending; the rest waits for save().
    EXPECT_EQ(db->scalar("SELECT Completed || '/' || Price || '/' || Title FROM seller").toString(), "1/7/old");
    EXPECT_EQ(dc.value("Completed").toInt(), 1);
    EXPECT_EQ(dc.value("Title").toString(), "typed");
    dc.save();
    EXPECT_EQ(db->scalar("SELECT Completed || '/' || Price || '/' || Title FROM seller").toString(), "1/7/typed");
    EXPECT_THROW(dc.update_current({{"no_such_field", 1}}), DbError);
    dc.set_record_source("seller", {"username = ?", {"nobody"}});
    dc.refresh();
    EXPECT_THROW(dc.update_current({{"Price", 1}}), DbError);
}

TEST_F(DatabaseTest, DataControlFindsARowByRowidInViewOrderReadOrNot)
{
    {
        Transaction tx(*db);
        Statement st = db->prepare("INSERT INTO seller (item, username, Price) VALUES (?, 'a', ?)");
        // Prices tie in tens, so the rowid decides within a price.
        for (int i = 0; i < 300; ++i)
            st.execute({QString::number(i), (i % 30) * 10000});
        db->execute("INSERT INTO seller (item, username, Price) VALUES ('other', 'b', 50000)");
        tx.commit();
    }
    DataControl dc(*db);
    // The second term holds no row: what counts is the whole condition.
    dc.set_record_source("seller", {"username = ? OR Price < ?", {"a", 0}}, "ORDER BY Price DESC");
    dc.refresh();
    auto position_of = [&](const QString& item) {
        const qint64 rowid = db->scalar("SELECT rowid FROM seller WHERE item = ?", {item}).toLongLong();
        return dc.move_to_rowid(rowid) ? dc.current_index() : -1;
    };
    // Far down, in no page read yet: price 0 rows come last, by rowid the
    // way the price runs (highest first).
    EXPECT_EQ(position_of("0"), 299);
    EXPECT_EQ(dc.value("item").toString(), "0");
    EXPECT_EQ(position_of("299"), 0);
    EXPECT_EQ(position_of("269"), 1);
    dc.row(150);
    const QString read = dc.row(150)["item"].toString();
    EXPECT_EQ(position_of(read), 150);
    EXPECT_FALSE(dc.move_to_rowid(-5));
    EXPECT_EQ(dc.current_index(), 150);
    const qint64 outside = db->scalar("SELECT rowid FROM seller WHERE item = 'other'").toLongLong();
    EXPECT_FALSE(dc.move_to_rowid(outside)) << "another account's row is not in the view";
    EXPECT_EQ(dc.current_index(), 150);

    // Read again, a row is looked for where it was first.
    const qint64 deep = db->scalar("SELECT rowid FROM seller WHERE item = '240'").toLongLong();
    ASSERT_TRUE(dc.move_to_rowid(deep));
    const qint64 was = dc.current_index();
    dc.refresh();
    ASSERT_TRUE(dc.move_to_rowid(deep, was));
    EXPECT_EQ(dc.current_index(), was);
    EXPECT_EQ(dc.value("item").toString(), "240");
}

// A row's place, counted from the rows before it, is where the view's own
// order puts it: Nulls, ties the rowid breaks, terms running either way,
// titles in the language's order, a condition with an OR.
TEST_F(DatabaseTest, DataControlCountsEachRowsPlaceWhereTheViewsOrderPutsIt)
{
    const QStringList titles{"Brass lamp, Edwardian", "brass lamp, edwardian", QString::fromUtf8("Über-Lampe aus Messing"), "Zinc bucket",
                             QString()};
    {
        Transaction tx(*db);
        Statement st = db->prepare("INSERT INTO seller (item, username, Title, Price, Completed, \"End\") VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 120; ++i)
            st.execute({QString::number(330012447000LL + i), i % 9 == 0 ? "b" : "a", titles[i % titles.size()],
                        i % 5 == 0 ? QVariant() : QVariant((i % 7) * 10000), i % 2,
                        i % 4 == 0 ? QVariant() : QVariant(QStringLiteral("2026-12-%1 10:00:00").arg(1 + i % 6, 2, 10, QChar(u'0')))});
        tx.commit();
    }
    const SqlCondition where{"username = ? OR Price IS NULL", {"a"}};
    const QString title = in_language_order(QStringLiteral("\"Title\""));
    for (const QString& order : {QStringLiteral("ORDER BY \"End\" DESC"), QStringLiteral("ORDER BY \"End\" ASC"),
                                 QStringLiteral("ORDER BY Price ASC, \"End\" DESC"), QStringLiteral("ORDER BY Completed DESC, Price DESC"),
                                 QStringLiteral("ORDER BY ") + title + QStringLiteral(" ASC, Price DESC"),
                                 QStringLiteral("ORDER BY ") + title + QStringLiteral(" DESC"), QString()}) {
        SCOPED_TRACE(order.toStdString());
        std::vector<qint64> expected;
        for (const Record& r : db->rows(QStringLiteral("SELECT rowid FROM seller WHERE ") + where.sql + QLatin1Char(' ')
                                            + (order.isEmpty() ? QStringLiteral("ORDER BY rowid") : with_ties_by_rowid(order)),
                                        where.values))
            expected.push_back(r.value_at(0).toLongLong());
        DataControl dc(*db);
        dc.set_record_source("seller", where, order);
        dc.refresh();
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(dc.place_in_order(expected[i]), std::optional<qint64>(qint64(i))) << "rowid " << expected[i];
    }
}

TEST_F(DatabaseTest, DataControlSortedAgainKeepsCountAndTotalOnlyWhileNoConnectionWrote)
{
    db->execute("INSERT INTO seller (item, username, Price) VALUES ('1', 'a', 10000), ('2', 'a', 20000), ('3', 'b', 40000)");
    DataControl dc(*db);
    dc.set_sum_field("Price");
    auto sorted = [&](const QString& order) {
        dc.set_record_source("seller", {"username = ?", {"a"}}, order);
        dc.refresh();
        return QStringLiteral("%1/%2/%3").arg(dc.record_count()).arg(dc.sum_if_unchanged().value_or(QVariant()).toLongLong())
            .arg(dc.row(0)["item"].toString());
    };
    EXPECT_EQ(sorted("ORDER BY Price DESC"), "2/30000/2");
    EXPECT_EQ(sorted("ORDER BY Price"), "2/30000/1");
    // A row written by this connection, then by another one on the same file.
    db->execute("INSERT INTO seller (item, username, Price) VALUES ('4', 'a', 5000)");
    EXPECT_EQ(sorted("ORDER BY Price"), "3/35000/4");
    {
        Database other = Database::open_existing(path);
        other.execute("DELETE FROM seller WHERE item = '4'");
    }
    EXPECT_EQ(sorted("ORDER BY Price DESC"), "2/30000/2");
    // A column added by another connection shows in the field names.
    {
        Database other = Database::open_existing(path);
        other.execute("ALTER TABLE seller ADD COLUMN note TEXT");
    }
    EXPECT_EQ(sorted("ORDER BY Price DESC"), "2/30000/2");
    EXPECT_GE(dc.fields().index_of("note"), 0);
    EXPECT_TRUE(dc.row(0)["note"].isNull());
}

TEST_F(DatabaseTest, DataControlRowsHoldWhatTheDriverReadsOfEveryKindOfValue)
{
    db->execute("CREATE TABLE kinds (label TEXT, v)");
    struct Case {
        const char* label;
        QVariant stored;
    };
    const std::vector<Case> cases = {
        {"whole number", QVariant(qint64(4999))},
        {"large whole number", QVariant(qint64(9007199254740993LL))},
        {"negative amount", QVariant(-12.5)},
        {"German text", QVariant(QStringLiteral("Gebrauchte Nähmaschine, 12,50 € inkl. Versand – Abholung in Köln möglich"))},
        {"English title", QVariant(QStringLiteral("Vintage Brass Table Lamp with Green Glass Shade, Working, Collection Only, Lot 17"))},
        {"French text", QVariant(QStringLiteral("Lampe de bureau laiton, abat-jour vert, très bon état – 45,00 €"))},
        {"text beyond the first plane", QVariant(QStringLiteral("Vinyl record \U0001F3B5 1972 first pressing"))},
        {"empty text", QVariant(QStringLiteral(""))},
        {"no value", QVariant()},
        {"picture bytes", QVariant(QByteArray("\x89PNG\r\n\x1a\n\0\x01", 10))},
        {"empty bytes", QVariant(QByteArray(""))},
    };
    for (const Case& c : cases)
        db->execute("INSERT INTO kinds (label, v) VALUES (?, ?)", {QString::fromLatin1(c.label), c.stored});
    // Text another program stored: a NUL inside, and bytes that are not UTF-8.
    const std::vector<std::pair<const char*, const char*>> stored_text = {
        {"text with a NUL inside", "CAST(X'4C6F7420003137' AS TEXT)"},
        {"text that is not UTF-8", "CAST(X'4CE9676572652C20C3A974C3A9FF' AS TEXT)"},
    };
    for (const auto& [label, value] : stored_text)
        db->execute(QStringLiteral("INSERT INTO kinds (label, v) VALUES ('%1', %2)").arg(QLatin1String(label), QLatin1String(value)));
    const qint64 kinds = qint64(cases.size() + stored_text.size());
    const std::vector<Record> through_driver = db->rows("SELECT * FROM kinds ORDER BY rowid");
    DataControl dc(*db);
    dc.set_record_source("kinds");
    dc.refresh();
    ASSERT_EQ(dc.record_count(), kinds);
    for (qint64 i = 0; i < kinds; ++i) {
        const QString label = through_driver[size_t(i)]["label"].toString();
        SCOPED_TRACE(label.toStdString());
        const QVariant read = dc.row(i)["v"];
        const QVariant expected = through_driver[size_t(i)]["v"];
        EXPECT_EQ(read.typeId(), expected.typeId());
        EXPECT_EQ(read.isNull(), expected.isNull());
        EXPECT_EQ(read, expected);
        EXPECT_EQ(dc.row(i)["label"].toString(), label);
        if (i < qint64(cases.size())) {
            EXPECT_EQ(label, QString::fromLatin1(cases[size_t(i)].label));
        }
    }
}

TEST_F(DatabaseTest, DataControlLeavesNoReadOpenAfterAPageOrAFailedOne)
{
    db->execute("INSERT INTO seller (item, username, Price) VALUES ('1', 'a', 100), ('2', 'a', 200)");
    DataControl dc(*db);
    auto log_emptied_by_another_connection = [&] {
        Database other = Database::open_existing(path);
        other.execute("INSERT INTO seller (item, username) VALUES ('x', 'b')");
        // A read still open on this connection would keep the log from being emptied.
        const Record r = other.rows("PRAGMA wal_checkpoint(TRUNCATE)").at(0);
        return r.value_at(0).toInt() == 0 && QFileInfo(path + "-wal").size() == 0;
    };
    dc.set_record_source("seller", {"username = ?", {"a"}}, "ORDER BY Price DESC");
    dc.refresh();
    EXPECT_EQ(dc.row(0)["item"].toString(), "2");
    EXPECT_TRUE(log_emptied_by_another_connection());
    // An order the table cannot give fails on its first page, and holds nothing either.
    dc.set_record_source("seller", {"username = ?", {"a"}}, "ORDER BY nosuch");
    dc.refresh();
    EXPECT_THROW(dc.row(0), DbError);
    EXPECT_TRUE(log_emptied_by_another_connection());
    dc.set_record_source("seller", {"username = ?", {"a"}}, "ORDER BY Price");
    dc.refresh();
    EXPECT_EQ(dc.row(0)["item"].toString(), "1");
}

// An order an index gives is read page by page; a page in the second half
// comes from the view's end in the reverse order. Either way every row is
// where the book's own ORDER BY puts it, ties broken by rowid the way the
// order runs.
TEST_F(DatabaseTest, DataControlReadsFarPagesOfAnIndexedOrderFromTheEnd)
{
    db->execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
    {
        Transaction tx(*db);
        Statement st = db->prepare("INSERT INTO seller (item, username, \"End\") VALUES (?, ?, ?)");
        for (int i = 0; i < 700; ++i)
            st.execute({QString::number(i), i % 3 ? "a" : "b", i % 50 == 0 ? QVariant() : QVariant(QStringLiteral("2026-01-01 00:%1:00").arg(i % 7, 2, 10, QChar('0')))});
        tx.commit();
    }
    for (const char* order : {"ORDER BY \"End\" DESC", "order by end", "ORDER BY \"End\" ASC"}) {
        SCOPED_TRACE(order);
        const std::vector<Record> expected =
            db->rows(QStringLiteral("SELECT item FROM seller WHERE username = ? ") + with_ties_by_rowid(QLatin1String(order)), {"a"});
        DataControl dc(*db);
        dc.set_record_source("seller", {"username = ?", {"a"}}, QLatin1String(order));
        dc.refresh();
        EXPECT_FALSE(dc.keeps_order());
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        // The last page first, as Ctrl+End reads it, then every row.
        EXPECT_EQ(dc.row(dc.record_count() - 1)["item"], expected.back()["item"]);
        for (qint64 i = dc.record_count() - 1; i >= 0; --i)
            ASSERT_EQ(dc.row(i)["item"], expected[size_t(i)]["item"]) << i;
    }
}

// A few rows of a large table that an index of their own counts are read
// whole at once, on the caller's thread, so no page walks the order's index
// past every other row; a view of many rows is still paged along it.
TEST_F(DatabaseTest, DataControlReadsAFewIndexedRowsOfALargeTableWholeAndManyByPages)
{
    db->execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
    db->execute("CREATE INDEX seller_user_done ON seller (username, Completed)");
    {
        Transaction tx(*db);
        Statement st = db->prepare("INSERT INTO seller (item, username, Completed, \"End\") VALUES (?, 'harbourfinds', ?, ?)");
        for (int i = 0; i < 6000; ++i)
            st.execute({QString::number(i), i % 1000 == 7 ? 1 : 0, QStringLiteral("2026-01-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0'))});
        tx.commit();
    }
    struct Case {
        const char* name;
        const char* where;
        bool whole;
    };
    for (const Case& c : {Case{"six ended rows", "username = 'harbourfinds' AND Completed = 1", true},
                          Case{"thousands running", "username = 'harbourfinds' AND Completed = 0", false},
                          Case{"none", "username = 'tidewater' AND Completed = 1", true}}) {
        SCOPED_TRACE(c.name);
        const QString order = "ORDER BY \"End\" DESC";
        const std::vector<Record> expected = db->rows(QStringLiteral("SELECT item FROM seller WHERE %1 ORDER BY \"End\" DESC, rowid DESC").arg(c.where));
        DataControl dc(*db);
        dc.set_own_thread_from(1000);
        int waits = 0;
        dc.set_wait([&waits](const std::function<bool()>&) { ++waits; });
        dc.set_record_source("seller", {QString::fromLatin1(c.where), {}}, order);
        dc.refresh();
        EXPECT_EQ(dc.keeps_order(), c.whole);
        EXPECT_EQ(waits, 0);
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        for (qint64 i = 0; i < qint64(expected.size()); i += 97)
            EXPECT_EQ(dc.row(i)["item"], expected[size_t(i)]["item"]) << i;
    }
}

// An order no index gives is read whole once, on a connection and thread of
// its own for a large table, and paged from the rowids kept in that order:
// the same rows in the same order as the book's own ORDER BY, found by
// rowid at once, and a row another program deleted meanwhile keeps its place.
TEST_F(DatabaseTest, DataControlReadsAnUnindexedOrderWholeOnAThreadOfItsOwn)
{
    add_larger_than_the_cache(*db);
    db->execute("UPDATE seller SET username = 'harbourfinds' WHERE rowid % 3 = 0");
    const QString order = "ORDER BY Title DESC";
    const SqlCondition where{"username = ?", {"tidewater"}};
    const std::vector<Record> expected =
        db->rows("SELECT item, Title FROM seller WHERE username = ? ORDER BY Title DESC, rowid DESC", {"tidewater"});
    struct Case {
        const char* name;
        qint64 own_thread_from;
    };
    for (const Case& c : {Case{"on the caller's connection", 1000000}, Case{"on a thread of its own", 0}}) {
        SCOPED_TRACE(c.name);
        DataControl dc(*db);
        dc.set_sum_field("Price");
        dc.set_own_thread_from(c.own_thread_from);
        int waits = 0;
        dc.set_wait([&waits](const std::function<bool()>& ended) {
            ++waits;
            while (!ended())
                QCoreApplication::processEvents();
        });
        dc.set_record_source("seller", where, order);
        dc.refresh();
        EXPECT_TRUE(dc.keeps_order());
        EXPECT_EQ(waits, c.own_thread_from == 0 ? 1 : 0);
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()).toLongLong(),
                  db->scalar("SELECT sum(Price) FROM seller WHERE username = 'tidewater'").toLongLong());
        for (const qint64 i : {qint64(0), qint64(1), qint64(777), qint64(expected.size()) - 1})
            EXPECT_EQ(dc.row(i)["item"].toString(), expected[size_t(i)]["item"].toString()) << i;
        const qint64 deep = db->scalar("SELECT rowid FROM seller WHERE item = ?", {expected[9000]["item"]}).toLongLong();
        ASSERT_TRUE(dc.move_to_rowid(deep));
        EXPECT_EQ(dc.current_index(), 9000);
        // The same view of an unchanged book is not read again.
        dc.refresh();
        EXPECT_EQ(waits, c.own_thread_from == 0 ? 1 : 0);
        {
            Database other = Database::open_existing(path);
            other.execute("DELETE FROM seller WHERE item = ?", {expected[5000]["item"]});
        }
        EXPECT_EQ(dc.row(5001)["item"].toString(), expected[5001]["item"].toString());
        EXPECT_TRUE(dc.row(5000)["item"].isNull());
        dc.refresh();
        EXPECT_EQ(dc.record_count(), qint64(expected.size()) - 1);
        EXPECT_EQ(dc.row(5000)["item"].toString(), expected[5001]["item"].toString());
        {
            Database other = Database::open_existing(path);
            other.execute("INSERT INTO seller (item, username, Title) VALUES (?, 'tidewater', ?)",
                          {expected[5000]["item"], expected[5000]["Title"]});
        }
    }
    // What the reading thread meets is the caller's failure.
    DataControl dc(*db);
    dc.set_own_thread_from(0);
    dc.set_record_source("seller", {"username = ? AND Title LIKE ?", {"tidewater", "%lamp%"}}, order);
    dc.set_before_own_read([&] { QFile::remove(path); });
    EXPECT_THROW(dc.refresh(), DbError);
}

// A view whose condition no index tells is read whole in one pass: its
// rows in the view's order (an order an index gives, or one that compares
// without case), its sum, and the distinct kinds of the rows the sum takes,
// each as SQL gives it, whether read on the caller's connection or on a
// thread of its own; a write through the connection retires the kinds.
TEST_F(DatabaseTest, DataControlReadsAFilteredViewWholeWithItsSumAndTheKindsItAdds)
{
    add_larger_than_the_cache(*db);
    db->execute("ALTER TABLE seller ADD COLUMN siteid INTEGER");
    db->execute("UPDATE seller SET Completed = rowid % 2, siteid = CASE WHEN rowid % 14 = 0 THEN NULL ELSE rowid % 3 END, "
                "\"End\" = '2026-03-0' || (rowid % 9) || ' 18:30:00', Title = CASE WHEN rowid % 4 = 0 THEN lower(Title) ELSE Title END");
    db->execute("UPDATE seller SET username = 'harbourfinds' WHERE rowid % 5 = 0");
    db->execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
    const SqlCondition where{"username = ? AND Title LIKE ?", {"tidewater", "%lot 1%"}};
    const QString rows = " FROM seller WHERE username = 'tidewater' AND Title LIKE '%lot 1%'";
    struct Case {
        const char* name;
        qint64 own_thread_from;
        const char* order;
        const char* sum_condition;
    };
    const Case cases[] = {
        {"indexed order, on the caller's connection", 1000000, "ORDER BY \"End\" DESC", "Completed = 1"},
        {"indexed order, on a thread of its own", 0, "ORDER BY \"End\" DESC", "Completed = 1"},
        {"order without case, on a thread of its own", 0, "ORDER BY \"Title\" DESC, \"End\" ASC", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString taken = *c.sum_condition ? QStringLiteral(" AND ") + c.sum_condition : QString();
        DataControl dc(*db);
        dc.set_sum_field("Price");
        dc.set_sum_condition(c.sum_condition);
        dc.set_sum_kinds({"siteid", "Bulk_list_siteid"});
        dc.set_own_thread_from(c.own_thread_from);
        dc.set_wait([](const std::function<bool()>& ended) {
            while (!ended())
                QCoreApplication::processEvents();
        });
        dc.set_record_source("seller", where, c.order);
        dc.refresh();
        ASSERT_TRUE(dc.keeps_order());
        std::vector<qint64> expected;
        for (const Record& r : db->rows("SELECT rowid" + rows + " " + with_ties_by_rowid(c.order)))
            expected.push_back(r.value_at(0).toLongLong());
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        std::vector<qint64> read;
        for (qint64 i = 0; i < dc.record_count(); ++i)
            read.push_back(dc.rowid_at(i));
        EXPECT_EQ(read, expected);
        EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()), db->scalar("SELECT sum(Price)" + rows + taken));
        std::set<QString> kinds, sql_kinds;
        for (const QVariantList& kind : dc.sum_kinds_if_unchanged().value_or(std::vector<QVariantList>{})) {
            ASSERT_EQ(kind.size(), 2);
            kinds.insert((kind[0].isNull() ? QStringLiteral("null") : kind[0].toString()) + (kind[1].isNull() ? " null" : " set"));
        }
        for (const Record& r : db->rows("SELECT DISTINCT siteid" + rows + taken))
            sql_kinds.insert((r.value_at(0).isNull() ? QStringLiteral("null") : r.value_at(0).toString()) + " null");
        EXPECT_EQ(kinds, sql_kinds);
        // The rows without a site are none of those the sum takes, when it takes some.
        EXPECT_EQ(kinds.size(), *c.sum_condition ? 3u : 4u);
        db->execute("UPDATE seller SET siteid = siteid + 3 WHERE rowid = ?", {expected.front()});
        EXPECT_FALSE(dc.sum_kinds_if_unchanged());
        db->execute("UPDATE seller SET siteid = siteid - 3 WHERE rowid = ?", {expected.front()});
    }
}

// A view paged in an order an index gives, its count read from an index
// alone: the kinds of the rows the sum takes come from the count's own pass
// (the index holds them), each combination once, every kind of value as the
// driver reads it; a write retires them.
TEST_F(DatabaseTest, DataControlCountsAPagedViewWithTheKindsItAdds)
{
    add_larger_than_the_cache(*db);
    db->execute("ALTER TABLE seller ADD COLUMN siteid INTEGER");
    db->execute("ALTER TABLE seller ADD COLUMN listed_on");
    db->execute("UPDATE seller SET Completed = rowid % 2, \"End\" = '2026-03-0' || (rowid % 9) || ' 18:30:00', "
                "siteid = CASE rowid % 5 WHEN 0 THEN NULL WHEN 1 THEN 77 ELSE 0 END, "
                "listed_on = CASE rowid % 7 WHEN 0 THEN 'Germany' WHEN 1 THEN 3.5 ELSE NULL END");
    db->execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
    db->execute("CREATE INDEX seller_user_count ON seller (username, Completed, Price, siteid, listed_on)");
    DataControl dc(*db);
    dc.set_sum_field("Price");
    dc.set_sum_condition("Completed = 1");
    dc.set_sum_kinds({"siteid", "listed_on", "no_such_column"});
    dc.set_record_source("seller", {"username = ?", {"tidewater"}}, "ORDER BY \"End\" DESC");
    dc.refresh();
    EXPECT_FALSE(dc.keeps_order());
    EXPECT_EQ(dc.record_count(), 25000);
    const auto kinds = dc.sum_kinds_if_unchanged();
    ASSERT_TRUE(kinds);
    std::set<QString> read, sql;
    for (const QVariantList& kind : *kinds) {
        ASSERT_EQ(kind.size(), 3);
        EXPECT_TRUE(kind[2].isNull());
        read.insert(kind[0].toString() + '/' + kind[0].typeName() + ' ' + kind[1].toString() + '/' + kind[1].typeName());
    }
    for (const Record& r : db->rows("SELECT DISTINCT siteid, listed_on FROM seller WHERE username = 'tidewater' AND Completed = 1"))
        sql.insert(r.value_at(0).toString() + '/' + r.value_at(0).typeName() + ' ' + r.value_at(1).toString() + '/'
                   + r.value_at(1).typeName());
    EXPECT_EQ(read, sql);
    EXPECT_EQ(kinds->size(), sql.size());
    EXPECT_EQ(sql.size(), 9u);
    db->execute("UPDATE seller SET siteid = 3 WHERE rowid = 2");
    EXPECT_FALSE(dc.sum_kinds_if_unchanged());
}

// distinct_rows on every connection the book opens, the reader's too: each
// combination once, in the order first met, none over no row.
TEST_F(DatabaseTest, EveryConnectionGathersDistinctRowsInOnePass)
{
    Database reader = Database::open_reader(path);
    for (Database* on : {db.get(), &reader}) {
        const auto rows = read_distinct_rows(on->scalar(
            "SELECT distinct_rows(column1, column2) FROM (VALUES (1, 'x'), (1, 'x'), (NULL, 'x'), (1, 'X'), (1.5, NULL), (1, 'x'), ('1', 'x'))"));
        ASSERT_EQ(rows.size(), 5u);
        EXPECT_EQ(rows[0], (QVariantList{qint64(1), QStringLiteral("x")}));
        EXPECT_TRUE(rows[1][0].isNull());
        EXPECT_EQ(rows[2][1], QStringLiteral("X"));
        EXPECT_EQ(rows[3][0], 1.5);
        EXPECT_TRUE(rows[3][1].isNull());
        EXPECT_EQ(rows[4][0], QStringLiteral("1"));
        EXPECT_TRUE(read_distinct_rows(on->scalar("SELECT distinct_rows(item) FROM seller WHERE 0 = 1")).empty());
    }
}

// LIKE with every letter's case folded, on every connection: the pattern is
// the free filter's (% any text, _ one character, \ before a plain one).
TEST_F(DatabaseTest, EveryConnectionMatchesLikeWithTheCaseOfEveryLetterFolded)
{
    struct Case {
        const char* name;
        const char* pattern;
        const char* text;
        int matched;
    };
    const Case cases[] = {
        {"UmlautLowerFindsUpper", "%über%", "Über lamp brass", 1},
        {"AccentedUpperFindsLower", "%ÉTÉ%", "Bol d'été en grès", 1},
        {"WordInsideTitle", "%östlich%", "Krug ÖSTLICH der Elbe", 1},
        {"AccentsKeptApart", "%über%", "Uber eats bag", 0},
        {"AsciiStillFolded", "%LAMP%", "Über lamp brass", 1},
        {"UnderscoreIsOneLetterNotOneByte", "%gr_s%", "bol en grès", 1},
        {"EscapedPercentIsPlain", "%50\\%%", "500 off", 0},
        {"EscapedPercentFound", "%50\\%%", "50% off", 1},
        {"RunsBackTrackAcrossRepeats", "%aab%", "aaaab", 1},
        {"WholeTextMustMatch", "ab", "abc", 0},
        {"EmptyPatternMatchesEmptyOnly", "", "", 1},
        {"TrailingRunTakesTheRest", "lot%", "Lot 12 of things", 1},
        {"RunThenOneLetterAtTheEnd", "%s_", "things", 0},
        {"RunThenOneLetter", "%g_", "things", 1},
        {"NoLetterOutsideAsciiInAsciiText", "%é%", "ete", 0},
    };
    Database reader = Database::open_reader(path);
    for (Database* on : {db.get(), &reader}) {
        for (const Case& c : cases)
            EXPECT_EQ(on->scalar("SELECT folded_like(?, ?)", {QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)}).toInt(),
                      c.matched)
                << c.name;
        EXPECT_TRUE(on->scalar("SELECT folded_like('%a%', NULL)").isNull());
        // Bytes that are no UTF-8 are one unknown letter each, never a crash nor a match of something else.
        EXPECT_EQ(on->scalar("SELECT folded_like('%a_b%', CAST(X'61FF62' AS TEXT))").toInt(), 1);
        EXPECT_EQ(on->scalar("SELECT folded_like('%a_b%', CAST(X'61E282' AS TEXT))").toInt(), 0);
        // "\" written in two bytes is no escape: the text is matched as it reads.
        EXPECT_EQ(on->scalar("SELECT folded_like(CAST(X'C19C5F' AS TEXT), CAST(X'C19C41' AS TEXT))").toInt(), 1);
    }
}

// One view after another on the same control, as header clicks and the
// filter change it: each is paged or read whole as its own order and
// condition ask, whatever the view before it was, and shows the book's rows
// in the book's order (rows without a price, negative prices, a price typed
// as text). The rowids of a view read whole fit whatever its count, larger
// or smaller than the view's before it.
TEST_F(DatabaseTest, DataControlReadsEachViewInItsOwnWayWhateverTheViewBefore)
{
    db->execute("CREATE INDEX seller_user_end ON seller (username, \"End\")");
    {
        Transaction tx(*db);
        Statement st = db->prepare(
            "INSERT INTO seller (item, username, Title, Price, Completed, \"End\") VALUES (?, ?, ?, ?, ?, ?)");
        for (int i = 0; i < 3000; ++i) {
            // Some rows have no price; one of the other account's was typed as text.
            const QVariant price = i == 8 ? QVariant(QStringLiteral("about 12 EUR"))
                                   : i % 50 == 7 ? QVariant()
                                                 : QVariant(qint64(1000 + (i * 37) % 500 - (i % 11 == 0 ? 1500 : 0)));
            st.execute({QString::number(110000000000LL + i * 7919), i % 4 ? "tidewater" : "harbourfinds",
                        QStringLiteral("Art Deco chrome and bakelite %1 lamp, original shade, rewired 2025")
                            .arg(i % 9 ? QStringLiteral("table") : QStringLiteral("floor")),
                        price, qint64(i % 3 == 0),
                        i % 40 == 0 ? QVariant() : QVariant(QStringLiteral("2026-03-%1 10:00:00").arg(1 + i % 28, 2, 10, QChar('0')))});
        }
        tx.commit();
    }
    const SqlCondition account{"username = ?", {"tidewater"}};
    const SqlCondition floor_lamps{"username = ? AND Title LIKE ?", {"tidewater", "%floor lamp%"}};
    const SqlCondition other{"username = ?", {"harbourfinds"}};
    struct Step {
        const char* name;
        const SqlCondition& where;
        const char* order;
        bool read_whole;
    };
    const std::vector<Step> steps = {
        {"floor lamps by end, a condition no index tells", floor_lamps, "ORDER BY \"End\" DESC", true},
        {"the account by title, more rows than the view before", account, "ORDER BY Title", true},
        {"the account by end, an indexed order", account, "ORDER BY \"End\" DESC", false},
        {"the account by price, highest first", account, "ORDER BY \"Price\" DESC", true},
        {"the account by price, lowest first", account, "ORDER BY Price ASC", true},
        {"the account by ended and price", account, "ORDER BY \"Completed\" DESC, \"Price\" ASC", true},
        {"the account by title again, the other way", account, "ORDER BY Title DESC", true},
        {"floor lamps by title, far fewer rows", floor_lamps, "ORDER BY Title", true},
        {"floor lamps by price", floor_lamps, "ORDER BY \"Price\" DESC", true},
        // 750 rows of an indexed order: few enough to read whole at once, not page along the index.
        {"the other account by end", other, "ORDER BY \"End\"", true},
        {"the other account by price, one of them text", other, "ORDER BY \"Price\" ASC", true},
    };
    DataControl dc(*db);
    dc.set_sum_field("Price");
    dc.set_own_thread_from(0);
    dc.set_wait([](const std::function<bool()>& ended) {
        while (!ended())
            QCoreApplication::processEvents();
    });
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::vector<Record> expected = db->rows(
            QStringLiteral("SELECT item FROM seller WHERE %1 %2").arg(step.where.sql, with_ties_by_rowid(QLatin1String(step.order))),
            step.where.values);
        dc.set_record_source("seller", step.where, QLatin1String(step.order));
        dc.refresh();
        EXPECT_EQ(dc.keeps_order(), step.read_whole);
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()).toLongLong(),
                  db->scalar(QStringLiteral("SELECT sum(Price) FROM seller WHERE %1").arg(step.where.sql), step.where.values).toLongLong());
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(dc.row(qint64(i))["item"].toString(), expected[i]["item"].toString()) << i;
    }
}

TEST_F(DatabaseTest, ARunOfSmallCommitsIsCheckpointedOnceWhenItEndsEvenByAFailure)
{
    db->execute("PRAGMA wal_autocheckpoint = 50");
    auto commit_pages = [&](int pages) {
        for (int page = 0; page < pages; ++page) {
            Transaction tx(*db);
            Statement st = db->prepare("INSERT INTO seller (item, username, Title) VALUES (?, 'alice', ?)");
            for (int i = 0; i < 200; ++i)
                st.execute({QString::number(page * 1000 + i),
                            QStringLiteral("Vintage Brass Table Lamp with Green Glass Shade, Working, %1").arg(i)});
            tx.commit();
        }
    };
    struct Case {
        const char* name;
        bool fails;
    };
    for (const Case c : {Case{"run that ends", false}, Case{"run that fails", true}}) {
        SCOPED_TRACE(c.name);
        db->execute("PRAGMA wal_checkpoint(TRUNCATE)");
        try {
            const DeferredCheckpoint once(*db);
            commit_pages(10);
            // No automatic checkpoint while the run goes on.
            EXPECT_EQ(db->rows("PRAGMA wal_autocheckpoint").at(0).value_at(0).toInt(), 0);
            if (c.fails)
                throw DbError(DbErrorCode::DiskFull, "database or disk is full");
        } catch (const DbError&) {
        }
        EXPECT_EQ(db->rows("PRAGMA wal_autocheckpoint").at(0).value_at(0).toInt(), 50);
        // Checkpointed at the end, in the background: another connection then
        // finds nothing left to copy.
        db->wait_for_checkpoint();
        Database other = Database::open_existing(path);
        const Record r = other.rows("PRAGMA wal_checkpoint(PASSIVE)").at(0);
        EXPECT_EQ(r.value_at(0).toInt(), 0);
        EXPECT_EQ(r.value_at(1).toInt(), r.value_at(2).toInt());
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller").toInt(), 4000);
}

TEST_F(DatabaseTest, BackupCopiesTheOpenBook)
{
    db->execute("INSERT INTO seller (item) VALUES ('7')");
    const QString copy = dir.path() + "/copy.db";
    db->backup_to(copy);
    Database other = Database::open_existing(copy);
    EXPECT_EQ(other.scalar("SELECT item FROM seller").toString(), "7");
    EXPECT_THROW(db->backup_to(copy), DbError);
}

// The book keeps a write-ahead log and its pages say so; its backup is a
// file that stands alone, as a seller copies it to a disc or a read-only
// share: its header says no log, and no side file of the copy stays. Its
// count follows the pages copied, to the last.
TEST_F(DatabaseTest, ABackupStandsAloneWithoutALogAndCountsItsPages)
{
    add_larger_than_the_cache(*db);
    db->execute("INSERT INTO seller (item) VALUES ('7')");
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    const QString folder = dir.path() + "/backup";
    QDir().mkpath(folder);
    WorkCount count;
    backup_book(*db, folder + "/lv-20261212-120000.mdb", &count);

    EXPECT_GT(count.total, 100);
    EXPECT_EQ(count.done, count.total);
    QFile copy(folder + "/lv-20261212-120000.mdb");
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray header = copy.read(100);
    // Bytes 18 and 19: the file's write and read versions, 1 without a log, 2 with one.
    EXPECT_EQ(int(header.at(18)), 1);
    EXPECT_EQ(int(header.at(19)), 1);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' ').toStdString(),
              "lv-20261212-120000.mdb");
    sqlite3* alone = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copy.fileName()).constData(), &alone, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* rows = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(alone, "SELECT count(*) FROM seller", -1, &rows, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(rows, 0), 25001);
    sqlite3_finalize(rows);
    sqlite3_close(alone);
    EXPECT_FALSE(QFileInfo::exists(copy.fileName() + "-wal"));
}

// A copy the disk cannot hold fails part way, and leaves nothing in the
// backup folder: neither a part of the copy nor the journal SQLite made
// beside it (a book larger than SQLite's cache makes one) - whether the disk
// is full or the file may grow no larger.
TEST_F(DatabaseTest, AFailedBackupLeavesNoFile)
{
    add_larger_than_the_cache(*db);
    for (const bool small_disk : {true, false}) {
        SCOPED_TRACE(small_disk ? "a 64 KB disk" : "a 64 KB file size limit");
        const QString folder = dir.path() + (small_disk ? "/backup" : "/limited");
        QDir().mkpath(folder);
        {
            std::optional<test::SmallDisk> disk;
            std::optional<test::FileSizeLimit> limit;
            if (small_disk) {
                disk.emplace(folder, 64 * 1024);
                if (!disk->mounted()) {
                    std::cout << "skipped: " << disk->absent().toStdString() << std::endl;
                    continue;
                }
            } else {
                limit.emplace(64 * 1024);
            }
            EXPECT_THROW(db->backup_to(folder + "/book-20261212-120000.db"), DbError);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).join(u' ').toStdString(), "");
        }
        EXPECT_EQ(db->scalar("SELECT count(*) FROM seller").toInt(), 25000);
    }
}

// A backup takes any name the folder takes, up to its 255 bytes: the copy
// is written under a pending name cut to fit beside its marks and the
// journal SQLite makes beside it (a book larger than SQLite's cache makes
// one), and that name still tells whose it is, for the clearing up after a
// crash.
TEST_F(DatabaseTest, ABackupTakesTheLongestNameTheFolderTakes)
{
    add_larger_than_the_cache(*db);
    const QString folder = dir.path() + "/backup";
    QDir().mkpath(folder);
    for (const int bytes : {249, 254, 255}) {
        SCOPED_TRACE(bytes);
        const QString name = test::long_file_name(bytes, ".db");
        ASSERT_EQ(name.toUtf8().size(), bytes);

        const QString pending = create_pending_file(folder + u'/' + name, 0600);
        ASSERT_FALSE(pending.isEmpty()) << std::strerror(errno);
        const QByteArray pending_name = QFile::encodeName(QFileInfo(pending).fileName());
        QFile::remove(pending);
        EXPECT_LE(pending_name.size() + qsizetype(sizeof "-journal") - 1, 255) << pending_name.constData();
        EXPECT_TRUE(QString::fromUtf8(pending_name).startsWith(u'.' + name.left(100))) << pending_name.constData();
        EXPECT_FALSE(pending_name.contains("\xef\xbf\xbd")) << "a character cut in two";
        for (const char* beside : {"", "-journal", "-wal"})
            EXPECT_EQ(pending_file_owner(pending_name + beside), QCoreApplication::applicationPid()) << beside;

        db->backup_to(folder + u'/' + name);
        Database copy = Database::open_existing(folder + u'/' + name);
        EXPECT_EQ(copy.scalar("SELECT count(*) FROM seller").toInt(), 25000);
    }
    const QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u' ').toStdString();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
}

namespace {
const int killed_backup_rows = 150000;
}

// The child of the crash test below: a book of some size backed up again and
// again, killed part way through a copy.
TEST(KilledBackup, CrashChildBacksUpTillKilled)
{
    if (test::child_task().isEmpty())
        GTEST_SKIP() << "run by KilledBackup.LeavesNoFileThatPassesForABackupAndTheNextBackupClearsUp";
    const QString folder = qEnvironmentVariable("GAVELRY_CRASH_FOLDER");
    Database db = Database::create(folder + "/book.db", "CREATE TABLE seller (item TEXT, Title TEXT, Price INTEGER);\n", 1);
    {
        Transaction tx(db);
        Statement add = db.prepare("INSERT INTO seller (item, Title, Price) VALUES (?, ?, ?)");
        for (int i = 0; i < killed_backup_rows; ++i)
            add.execute({QString::number(120000000000LL + i * 613),
                         QStringLiteral("Art Deco chrome and bakelite table lamp, original shade, rewired 2025, lot %1").arg(i), qint64(9870000 + i)});
        tx.commit();
    }
    QDir().mkpath(folder + "/backup");
    for (int n = 1;; ++n) {
        db.backup_to(folder + QStringLiteral("/backup/book-20261212-1200%1.db").arg(n, 2, 10, QChar(u'0')));
        if (n == 1)
            test::tell_parent("backed up");
    }
}

// A backup killed part way through its copy leaves no file that passes for a
// backup: every backup there opens whole. The next backup removes what the
// killed one left.
TEST(KilledBackup, LeavesNoFileThatPassesForABackupAndTheNextBackupClearsUp)
{
    QTemporaryDir dir;
    QProcessEnvironment env;
    env.insert(QStringLiteral("GAVELRY_CRASH_FOLDER"), dir.path());
    const test::KilledChild child =
        test::run_child_until(QStringLiteral("KilledBackup.CrashChildBacksUpTillKilled"), QStringLiteral("backup"), env, "backed up");
    ASSERT_TRUE(child.killed) << child.output.toStdString();
    const QString folder = dir.path() + "/backup";
    const auto backups = [&] { return QDir(folder).entryList({"book-*"}, QDir::Files); };
    const auto check_backups = [&] {
        ASSERT_GE(backups().size(), 1);
        for (const QString& name : backups()) {
            SCOPED_TRACE(name.toStdString());
            ASSERT_TRUE(name.endsWith(".db")) << "a journal beside a backup";
            try {
                Database copy = Database::open_existing(folder + u'/' + name);
                EXPECT_EQ(copy.scalar("PRAGMA integrity_check").toString(), "ok");
                EXPECT_EQ(copy.scalar("SELECT count(*) FROM seller").toInt(), killed_backup_rows);
            } catch (const DbError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    };
    check_backups();

    Database book = Database::open_existing(dir.path() + "/book.db");
    book.backup_to(folder + "/book-20261213-090000.db");
    check_backups();
    const QStringList hidden = QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QRegularExpression("^\\."));
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u' ').toStdString();
}

TEST_F(DatabaseTest, BookIsKeptWithAWriteAheadLogAndNormalSync)
{
    Database again = Database::open_existing(path);
    EXPECT_EQ(again.scalar("PRAGMA journal_mode").toString(), "wal");
    EXPECT_EQ(again.scalar("PRAGMA synchronous").toInt(), 1);
}

TEST_F(DatabaseTest, CommittedRowsStillInTheLogReachABackupAndAnotherConnection)
{
    {
        Transaction tx(*db);
        for (int i = 0; i < 50; ++i)
            db->execute("INSERT INTO seller (item) VALUES (?)", {QString::number(i)});
        tx.commit();
    }
    // The rows sit in the log, not yet in the book file itself.
    ASSERT_GT(QFileInfo(path + "-wal").size(), 0);
    Database reader = Database::open_existing(path);
    EXPECT_EQ(reader.scalar("SELECT count(*) FROM seller").toInt(), 50);

    const QString copy = dir.path() + "/copy.db";
    db->backup_to(copy);
    // The copy stands alone: moved away from any log file it still has every row.
    const QString moved = dir.path() + "/moved/copy.db";
    QDir().mkpath(dir.path() + "/moved");
    ASSERT_TRUE(QFile::copy(copy, moved));
    EXPECT_FALSE(QFileInfo::exists(moved + "-wal"));
    Database alone = Database::open_existing(moved);
    EXPECT_EQ(alone.scalar("SELECT count(*) FROM seller").toInt(), 50);
}

TEST_F(DatabaseTest, AWriteWaitsForAnotherProgramsWriteEvenAfterARead)
{
    // Held for less than the window's moment.
    test::OtherProgramLock other(path, std::chrono::milliseconds(100));
    // A read before the write inside one transaction must not turn into an
    // immediate "database is locked".
    Transaction tx(*db);
    const int before = db->scalar("SELECT count(*) FROM seller").toInt();
    db->execute("INSERT INTO seller (item) VALUES ('mine')");
    tx.commit();
    EXPECT_EQ(before, 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller").toInt(), 2);
}

// The window's connection waits a moment for another program's write, never
// seconds; long work on a thread and connection of its own waits it out.
TEST_F(DatabaseTest, OnlyWorkOnItsOwnThreadWaitsSecondsForALock)
{
    {
        test::OtherProgramLock other(path, std::chrono::milliseconds(1500));
        try {
            db->execute("INSERT INTO seller (item) VALUES ('typed')");
            FAIL() << "the window's connection waited past the lock";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code(), DbErrorCode::Busy) << e.message().toStdString();
        }
    }
    test::OtherProgramLock other(path, std::chrono::milliseconds(1500));
    BookJob purge(*db, [](Database& own, WorkCount&) { own.execute("INSERT INTO seller (item) VALUES ('purged')"); });
    purge.finish();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller WHERE item = 'purged'").toInt(), 1);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM seller WHERE item = 'typed'").toInt(), 0);
}

TEST_F(DatabaseTest, ALockHeldPastTheTimeOutSaysTheBookIsInUse)
{
    test::OtherProgramLock other(path, std::chrono::milliseconds(6000));
    try {
        Transaction tx(*db);
        db->execute("INSERT INTO seller (item) VALUES ('mine')");
        tx.commit();
        FAIL() << "expected the lock to outlast the time-out";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), DbErrorCode::Busy) << e.message().toStdString();
        EXPECT_EQ(e.cause(), "the book is in use by another program");
        EXPECT_EQ(e.with_cause("Disk or network error."), "Disk or network error.\nThe book is in use by another program.");
    }
}

TEST_F(DatabaseTest, WrittenValuesAreStoredAsQtsDriverStoresThem)
{
    struct Case {
        const char* name;
        QVariant value;
        const char* type;
        QString stored;
    };
    const Case cases[] = {
        {"NullVariant", QVariant(), "null", ""},
        {"NullText", QVariant(QString()), "null", ""},
        {"EmptyText", QVariant(QString("")), "text", ""},
        {"TextWithQuote", QVariant(QString("o'neil ü")), "text", "o'neil ü"},
        {"Int", QVariant(42), "integer", "42"},
        {"Bool", QVariant(true), "integer", "1"},
        {"LongLong", QVariant(qint64(9000000000000LL)), "integer", "9000000000000"},
        {"Double", QVariant(2.5), "real", "2.5"},
        {"Date", QVariant(QDate(2026, 12, 1)), "text", "2026-12-01"},
        {"NullDate", QVariant(QDate()), "null", ""},
        {"Bytes", QVariant(QByteArray("ab")), "blob", "ab"},
    };
    // A column without a type keeps each value's own storage class.
    db->execute("CREATE TABLE kinds (v)");
    for (const Case& c : cases) {
        db->execute("DELETE FROM kinds");
        db->execute("INSERT INTO kinds (v) VALUES (?)", {c.value});
        const auto rows = db->rows("SELECT typeof(v), CAST(v AS TEXT) FROM kinds");
        ASSERT_EQ(rows.size(), 1u) << c.name;
        EXPECT_EQ(rows[0].value_at(0).toString(), c.type) << c.name;
        EXPECT_EQ(rows[0].value_at(1).toString(), c.stored) << c.name;
    }
}

// A held statement writes row after row with its own binding: the stored
// bytes must match the driver's for every kind of text, ill-formed included,
// and a shorter text after a longer one must not keep the longer one's tail.
TEST_F(DatabaseTest, TextWrittenRowAfterRowIsStoredByteForByteAsTheDriverStoresIt)
{
    const QString letter = QString("Sehr geehrte Frau Müller,\nvielen Dank für Ihren Kauf von 12,50 € …\n").repeated(60);
    const QString title = QString("Messing-Tischlampe Jugendstil 1920er, grüner Glasschirm, Zugschalter – Ø 25 cm!!");
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"Letter", letter},
        {"Short", QString("ß")},
        {"Title", title},
        {"Empty", QString("")},
        {"Ascii", QString("220000000123")},
        {"Cjk", QString::fromUtf8("真鍮ランプ")},
        {"Emoji", QString::fromUtf8("Lampe 💡 neu")},
        {"LoneHigh", QString("a") + QChar(0xD83D) + QString("b")},
        {"LoneLowAtEnd", QString("abc") + QChar(0xDC00)},
        {"EuroAfterLong", QString("9,99 €")},
    };
    db->execute("CREATE TABLE texts (n INTEGER, a, b)");
    // One held statement for every row, each text in both parameters with
    // the neighbour's text in the other, so every buffer is reused.
    auto insert = db->prepare("INSERT INTO texts (n, a, b) VALUES (?, ?, ?)");
    const int count = int(std::size(cases));
    for (int i = 0; i < count; ++i)
        insert.execute({i, cases[i].text, cases[(i + 1) % count].text});
    QSqlQuery driver(db->connection());
    ASSERT_TRUE(driver.exec("CREATE TABLE driver_texts (n INTEGER, a, b)"));
    ASSERT_TRUE(driver.prepare("INSERT INTO driver_texts (n, a, b) VALUES (?, ?, ?)"));
    for (int i = 0; i < count; ++i) {
        driver.addBindValue(i);
        driver.addBindValue(cases[i].text);
        driver.addBindValue(cases[(i + 1) % count].text);
        ASSERT_TRUE(driver.exec()) << driver.lastError().text().toStdString();
    }
    driver.finish();
    const auto written = db->rows("SELECT n, hex(a), typeof(a), hex(b), typeof(b) FROM texts ORDER BY n");
    const auto expected = db->rows("SELECT n, hex(a), typeof(a), hex(b), typeof(b) FROM driver_texts ORDER BY n");
    ASSERT_EQ(written.size(), size_t(count));
    ASSERT_EQ(expected.size(), size_t(count));
    for (int i = 0; i < count; ++i) {
        for (int c = 1; c < 5; ++c) {
            EXPECT_EQ(written[size_t(i)].value_at(c).toString(), expected[size_t(i)].value_at(c).toString())
                << cases[i].name << " column " << c;
        }
    }
    // Read back, the well-formed texts are the texts written.
    const auto back = db->rows("SELECT a FROM texts ORDER BY n");
    for (int i = 0; i < count; ++i) {
        if (!QString(cases[i].name).startsWith("Lone")) {
            EXPECT_EQ(back[size_t(i)].value_at(0).toString(), cases[i].text) << cases[i].name;
        }
    }
}

TEST_F(DatabaseTest, AWriteReportsItsRowsAndInsertIdAndAFailureLeavesNoLock)
{
    auto insert = db->prepare("INSERT INTO seller (item) VALUES (?)");
    insert.execute({"1"});
    EXPECT_EQ(insert.last_insert_id().toLongLong(), db->scalar("SELECT max(rowid) FROM seller").toLongLong());
    EXPECT_EQ(db->execute("UPDATE seller SET Title = 'x'"), 1);
    EXPECT_THROW(db->execute("INSERT INTO seller (Completed) VALUES (NULL)"), DbError);
    EXPECT_THROW(db->execute("INSERT INTO seller (item) VALUES (?)", {}), DbError);
    // Another connection can still write: the failed statements hold nothing.
    Database other = Database::open_existing(path);
    EXPECT_EQ(other.execute("INSERT INTO seller (item) VALUES ('2')"), 1);
}

namespace {

// SQLite's own file layer, watched: which threads write the book file itself.
// A commit in write-ahead mode writes only the log; a checkpoint writes the book.
class BookWriteWatch {
public:
    BookWriteWatch() : base_(sqlite3_vfs_find(nullptr))
    {
        watched_.vfs = *base_;
        watched_.vfs.zName = "book-write-watch";
        watched_.vfs.szOsFile = int(sizeof(File)) + base_->szOsFile;
        watched_.vfs.xOpen = &open;
        watched_.watch = this;
        sqlite3_vfs_register(&watched_.vfs, 1);
    }
    ~BookWriteWatch()
    {
        sqlite3_vfs_unregister(&watched_.vfs);
        sqlite3_vfs_register(base_, 1);
    }
    BookWriteWatch(const BookWriteWatch&) = delete;
    BookWriteWatch& operator=(const BookWriteWatch&) = delete;

    void clear()
    {
        const std::lock_guard lock(mutex_);
        writers_.clear();
    }
    int writes_on(std::thread::id thread)
    {
        const std::lock_guard lock(mutex_);
        return int(std::count(writers_.begin(), writers_.end(), thread));
    }
    int writes_off(std::thread::id thread)
    {
        const std::lock_guard lock(mutex_);
        return int(writers_.size()) - int(std::count(writers_.begin(), writers_.end(), thread));
    }

private:
    struct Vfs {
        sqlite3_vfs vfs;
        BookWriteWatch* watch;
    };
    struct File {
        sqlite3_file base;
        BookWriteWatch* watch;
        sqlite3_file* real;
        bool book;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

    static int open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* out_flags)
    {
        auto* watched = reinterpret_cast<Vfs*>(vfs);
        auto* file = reinterpret_cast<File*>(f);
        file->watch = watched->watch;
        file->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(File));
        file->book = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        const int rc = watched->watch->base_->xOpen(watched->watch->base_, name, file->real, flags, out_flags);
        file->base.pMethods = file->real->pMethods ? &methods : nullptr;
        return rc;
    }
    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
    static int write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
    {
        auto* file = reinterpret_cast<File*>(f);
        if (file->book) {
            const std::lock_guard lock(file->watch->mutex_);
            file->watch->writers_.push_back(std::this_thread::get_id());
        }
        return real(f)->pMethods->xWrite(real(f), b, n, o);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int file_size(sqlite3_file* f, sqlite3_int64* n) { return real(f)->pMethods->xFileSize(real(f), n); }
    static int lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
    static int unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
    static int reserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
    static int control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
    static int sector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shm_map(sqlite3_file* f, int i, int n, int extend, void volatile** out)
    {
        return real(f)->pMethods->xShmMap(real(f), i, n, extend, out);
    }
    static int shm_lock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
    static void shm_barrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shm_unmap(sqlite3_file* f, int drop) { return real(f)->pMethods->xShmUnmap(real(f), drop); }
    static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return real(f)->pMethods->xFetch(real(f), o, n, out); }
    static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

    static constexpr sqlite3_io_methods methods = {3, &close, &read, &write, &truncate, &sync, &file_size, &lock, &unlock,
                                                   &reserved, &control, &sector, &device, &shm_map, &shm_lock,
                                                   &shm_barrier, &shm_unmap, &fetch, &unfetch};

    sqlite3_vfs* base_;
    Vfs watched_{};
    std::mutex mutex_;
    std::vector<std::thread::id> writers_;
};

}

// The window's commits never copy the log into the book themselves (a sync of
// the book would stall the window): a full log is checkpointed on a thread of
// its own, so the log stays bounded and the book whole.
TEST(BookCheckpoint, AFullLogIsCheckpointedOffTheCommittingThread)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/book.db");
    BookWriteWatch watch;
    const auto window = std::this_thread::get_id();
    int rows = 0;
    {
        Database book = Database::create(path, QStringLiteral("CREATE TABLE seller (item TEXT, Title TEXT, Price INTEGER);\n"
                                                              "CREATE INDEX seller_title ON seller (Title);\n"), 1);
        const int page_size = book.scalar("PRAGMA page_size").toInt();
        auto commit_listings = [&](int commits) {
            for (int c = 0; c < commits; ++c) {
                Transaction tx(book);
                Statement st = book.prepare("INSERT INTO seller (item, Title, Price) VALUES (?, ?, ?)");
                for (int i = 0; i < 40; ++i, ++rows)
                    st.execute({QString::number(296400000000LL + rows * 7),
                                QStringLiteral("Pyrex Butterprint Cinderella Mixing Bowl Set, Turquoise on White, No. %1").arg(rows),
                                1250 + rows % 9000});
                tx.commit();
                // The test waits each background checkpoint out, so the bound
                // below holds on a loaded disk too; the window does not wait.
                book.wait_for_checkpoint();
            }
        };
        const auto log_pages = [&] { return QFileInfo(path + QStringLiteral("-wal")).size() / (page_size + 24); };

        watch.clear();
        commit_listings(400);
        EXPECT_EQ(watch.writes_on(window), 0) << "the committing thread wrote the book";
        EXPECT_GT(watch.writes_off(window), 0) << "no checkpoint ran in the background";
        // The log is reused from its start after each checkpoint (its file
        // never shrinks), so its size bounds it only before a longer run.
        EXPECT_LT(log_pages(), Database::checkpoint_log_pages + 200);

        // A run that holds checkpoints back gets one at its end, and the
        // log's hand-off works again after it.
        watch.clear();
        {
            const DeferredCheckpoint once(book);
            commit_listings(300);
            EXPECT_EQ(watch.writes_on(window) + watch.writes_off(window), 0) << "checkpointed during a held run";
            EXPECT_EQ(book.rows("PRAGMA wal_autocheckpoint").at(0).value_at(0).toInt(), 0);
        }
        book.wait_for_checkpoint();
        EXPECT_EQ(watch.writes_on(window), 0);
        EXPECT_GT(watch.writes_off(window), 0);
        watch.clear();
        commit_listings(400);
        EXPECT_EQ(watch.writes_on(window), 0);
        EXPECT_GT(watch.writes_off(window), 0);
        EXPECT_EQ(book.rows("PRAGMA wal_autocheckpoint").at(0).value_at(0).toInt(), 0);

        // A moved book keeps handing its log off.
        Database moved = std::move(book);
        watch.clear();
        // One commit larger than the threshold on its own.
        moved.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60000) "
                      "INSERT INTO seller (item, Title, Price) "
                      "SELECT 296500000000 + i, 'Fire-King Jadeite Restaurant Ware Mug, Heavy, No. ' || i, 900 FROM n");
        rows += 60000;
        moved.wait_for_checkpoint();
        EXPECT_EQ(watch.writes_on(window), 0);
        EXPECT_GT(watch.writes_off(window), 0);
    }
    // Closed as before (the last connection copies the rest); every row is there.
    Database again = Database::open_existing(path);
    EXPECT_EQ(again.scalar("SELECT count(*) FROM seller").toInt(), rows);
    EXPECT_EQ(again.scalar("PRAGMA integrity_check").toString(), "ok");
}

// A window shown before its view is counted: on a large table only the
// first screen is read (the same rows as the whole view's first ones, and
// no total yet), a view within one screen is whole at once, and the full
// refresh after gives the count and the total. An order no index gives, or
// a small table, is refreshed in full at once.
TEST_F(DatabaseTest, DataControlReadsTheFirstScreenBeforeTheCount)
{
    add_large_and_small_accounts(*db);
    struct Case {
        const char* name;
        const char* user;
        const char* order;
        qint64 own_thread_from;
        bool whole_at_once;
    };
    for (const Case& c : {Case{"a large view", "tidewater", "ORDER BY \"End\" DESC", 1000, false},
                          Case{"a view within one screen", "harbourfinds", "ORDER BY \"End\" DESC", 1000, true},
                          Case{"an order no index gives", "tidewater", "ORDER BY Title DESC", 1000, true},
                          Case{"a small table", "tidewater", "ORDER BY \"End\" DESC", 1000000, true}}) {
        SCOPED_TRACE(c.name);
        const SqlCondition where{"username = ?", {QString::fromLatin1(c.user)}};
        const std::vector<Record> expected =
            db->rows(QStringLiteral("SELECT item FROM seller WHERE username = ? %1").arg(with_ties_by_rowid(c.order)), where.values);
        DataControl dc(*db);
        sum_prices(dc, c.own_thread_from);
        dc.set_record_source("seller", where, c.order);
        EXPECT_EQ(dc.refresh_first_screen(60), c.whole_at_once);
        if (c.whole_at_once) {
            EXPECT_EQ(dc.record_count(), qint64(expected.size()));
        } else {
            EXPECT_EQ(dc.record_count(), 64);
            EXPECT_FALSE(dc.sum_if_unchanged().has_value());
        }
        for (qint64 i = 0; i < std::min<qint64>(dc.record_count(), 64); ++i)
            EXPECT_EQ(dc.row(i)["item"].toString(), expected[size_t(i)]["item"].toString()) << i;
        dc.refresh();
        ASSERT_EQ(dc.record_count(), qint64(expected.size()));
        EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()).toLongLong(),
                  db->scalar("SELECT sum(Price) FROM seller WHERE username = ?", where.values).toLongLong());
    }
}

// A count that follows and is no longer wanted ends at once, without its
// answer; one still wanted counts.
TEST_F(DatabaseTest, DataControlCountToldToStopEndsWithoutItsAnswer)
{
    add_large_and_small_accounts(*db);
    DataControl dc(*db);
    sum_prices(dc, 1000);
    dc.set_record_source("seller", {"username = ?", {QStringLiteral("tidewater")}}, "ORDER BY \"End\" DESC");
    ASSERT_TRUE(dc.refresh_sum_to_follow([] { return true; }));
    const auto asked = dc.count_to_follow();
    ASSERT_TRUE(asked.has_value());
    EXPECT_THROW(DataControl::read_count(*asked, [] { return true; }), DbError);
    EXPECT_EQ(DataControl::read_count(*asked, [] { return false; }).count, dc.record_count());
}

// A view picked on a large book: its count is read at once and its sum
// follows, read on a connection of its own, the same as a full refresh's.
// A view of a few rows, a small table, an order read whole, or a read beside
// that cannot start, gives its sum at once.
TEST_F(DatabaseTest, DataControlReadsTheSumBesideTheCount)
{
    add_large_and_small_accounts(*db);
    struct Case {
        const char* name;
        const char* user;
        const char* order;
        qint64 own_thread_from;
        bool can_start;
        bool follows;
    };
    for (const Case& c : {Case{"a large view", "tidewater", "ORDER BY \"End\" DESC", 1000, true, true},
                          Case{"a view of a few rows", "harbourfinds", "ORDER BY \"End\" DESC", 1000, true, false},
                          Case{"an order read whole", "tidewater", "ORDER BY Title DESC", 1000, true, false},
                          Case{"a small table", "tidewater", "ORDER BY \"End\" DESC", 1000000, true, false},
                          Case{"no read beside", "tidewater", "ORDER BY \"End\" DESC", 1000, false, false}}) {
        SCOPED_TRACE(c.name);
        const SqlCondition where{"username = ?", {QString::fromLatin1(c.user)}};
        const qint64 count = db->scalar("SELECT count(*) FROM seller WHERE username = ?", where.values).toLongLong();
        const qint64 sum = db->scalar("SELECT sum(Price) FROM seller WHERE username = ?", where.values).toLongLong();
        DataControl dc(*db);
        sum_prices(dc, c.own_thread_from);
        dc.set_record_source("seller", where, c.order);
        int started = 0;
        EXPECT_EQ(dc.refresh_sum_to_follow([&] {
            ++started;
            return c.can_start;
        }),
                  c.follows);
        EXPECT_EQ(dc.record_count(), count);
        if (!c.follows) {
            EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()).toLongLong(), sum);
            EXPECT_FALSE(dc.count_to_follow().has_value());
            continue;
        }
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(dc.sum_if_unchanged().has_value());
        const auto asked = dc.count_to_follow();
        ASSERT_TRUE(asked.has_value());
        const DataControl::Counted counted = DataControl::read_count(*asked);
        ASSERT_TRUE(dc.take_count(*asked, counted));
        EXPECT_EQ(dc.record_count(), count);
        EXPECT_EQ(dc.sum_if_unchanged().value_or(QVariant()).toLongLong(), sum);
    }
}
