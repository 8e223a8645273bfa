/*
 * Checks that each refusal from the book comes out as a DbError carrying the program's kind and
 * wording. The fixture creates a book whose setup table keys Userid without regard to case and
 * holds one row. Each table case runs a call that must throw. The test then compares the code,
 * message() and what() with the case, and checks how with_cause folds the message into a box's
 * text.
 */
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "support/book_lock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace gavelry;
using namespace gavelry::db;

namespace {

class BookErrorWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.path() + QStringLiteral("/auctions.db");
        db = std::make_unique<Database>(Database::create(
            path,
            QStringLiteral("CREATE TABLE setup (Userid TEXT NOT NULL UNIQUE COLLATE NOCASE, Name TEXT, shipfee INTEGER, Location TEXT);\n"
                           "CREATE TABLE seller (item TEXT, Title TEXT);\n"
                           "INSERT INTO setup (Userid, Name) VALUES ('kentish_clocks', 'Kentish Clocks');\n"),
            1));
        // Keeps the Busy case's wait for the locked book short, so that it fails at once rather
        // than hanging the test.
        db->execute(QStringLiteral("PRAGMA busy_timeout = 100"));
    }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<Database> db;
};

// fail runs the call that must throw; words is the exact message expected, and it is also what
// what() must return.
struct WordsCase {
    const char* name;
    std::function<void(Database&)> fail;
    DbErrorCode code;
    const char* words;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }

class BookErrorWordsTable : public BookErrorWords, public ::testing::WithParamInterface<WordsCase> {};

}

// What the book refuses is said in the program's words: never the
// statement it ran, never SQLite's own text, never the book's path.
TEST_P(BookErrorWordsTable, SpeakTheProgramsWords)
{
    const WordsCase& c = GetParam();
    std::unique_ptr<test::HeldBookLock> lock;
    // Only the Busy case holds the lock, taken before fail runs; the other cases must reach their
    // own refusal, not a busy one.
    if (c.code == DbErrorCode::Busy)
        lock = std::make_unique<test::HeldBookLock>(path);
    try {
        c.fail(*db);
        // Reached only when fail threw nothing.
        FAIL() << "the book took it";
    } catch (const DbError& e) {
        EXPECT_EQ(e.code(), c.code);
        EXPECT_EQ(e.message(), QLatin1String(c.words));
        EXPECT_EQ(QString::fromUtf8(e.what()), QLatin1String(c.words));
        // Each failing statement here is one the case runs; the Busy case's statement is an
        // UPDATE, so this catches SQL text leaking into the message.
        EXPECT_FALSE(e.message().contains(QLatin1String("UPDATE")));
        EXPECT_FALSE(e.message().contains(path));
        // A box's generic text with the message under it says the cause once,
        // as a sentence of its own.
        const QString box = e.with_cause(QStringLiteral("The listing preferences could not be saved.\n") + e.message());
        const QString words = QLatin1String(c.words);
        EXPECT_EQ(box, QStringLiteral("The listing preferences could not be saved.\n") + cause_sentence(words));
    }
}

// Each instance is named by its case's name, so a failure reports it as, for example,
// Refusals/BookErrorWordsTable.SameKeyTwice.
INSTANTIATE_TEST_SUITE_P(
    Refusals, BookErrorWordsTable,
    ::testing::Values(
        WordsCase{"LockedByAnotherProgram",
                  [](Database& db) {
                      // The book's lock is already held by another holder, so this write is
                      // refused as Busy.
                      db.execute(QStringLiteral("UPDATE setup SET Name = ?, shipfee = ?, Location = ? WHERE Userid = ?"),
                                 {QStringLiteral("Kentish Clocks & Barometers"), 1250, QStringLiteral("Canterbury, Kent"),
                                  QStringLiteral("kentish_clocks")});
                  },
                  DbErrorCode::Busy, "the book is in use by another program"},
        WordsCase{"SameKeyTwice",
                  [](Database& db) {
                      // The key differs from the existing 'kentish_clocks' only in case, and
                      // Userid is UNIQUE COLLATE NOCASE, so the insert breaks the key.
                      db.execute(QStringLiteral("INSERT INTO setup (Userid) VALUES (?)"), {QStringLiteral("KENTISH_CLOCKS")});
                  },
                  DbErrorCode::Constraint, "the book already holds an entry with the same key"},
        WordsCase{"RequiredValueMissing",
                  [](Database& db) { db.execute(QStringLiteral("INSERT INTO setup (Name) VALUES ('Nobody')")); },
                  DbErrorCode::Constraint, "a value the book requires is missing"},
        WordsCase{"FieldTheBookLacks",
                  [](Database& db) { db.execute(QStringLiteral("UPDATE setup SET Seller_id = 'x'")); },
                  DbErrorCode::NoSuchColumn, "the book has no field Seller_id"},
        WordsCase{"TableTheBookLacks",
                  [](Database& db) { db.scalar(QStringLiteral("SELECT count(*) FROM Bulk")); },
                  DbErrorCode::NoSuchTable, "the book has no table Bulk"}),
    [](const ::testing::TestParamInfo<WordsCase>& info) { return std::string(info.param.name); });
