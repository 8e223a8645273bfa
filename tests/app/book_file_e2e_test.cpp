/*
 * Starts the built program, or its converter, in a fresh home whose settings point at a books
 * folder, then checks the exit, the prompts logged and the files left behind. The helpers make the
 * files found at the book's place: SQLite files of another program, some with a pending log or a
 * hot journal, damaged books, plain files and books of a newer layout. The main test records each
 * file's bytes, side files and modes and runs the program without the capability to override file
 * modes. It waits for the first paint, kills the program if it is still running, and checks that a
 * refusal or read-only notice was given and that every file is unchanged.
 */
#include "core/schema.h"
#include "core/settings_store.h"
#include "platform/db/database.h"
#include "support/home_files.h"
#include "support/program_run.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <linux/capability.h>
#include <sys/prctl.h>

using namespace gavelry;

namespace {

using gavelry::test::bytes_of;

using test::answered_home;
using test::built_program;
using test::lines_of;

}

TEST(BookFileEndToEnd, BookWithoutBidderEndsWithStartupError)
{
    QTemporaryDir home;
    const QString folder = home.path() + "/books";
    QDir().mkpath(folder);
    // The settings file points the program at this folder, whose book has lost its Bidder table.
    test::create_book(folder + "/lv.mdb");
    db::Database::open_existing(folder + "/lv.mdb").execute("DROP TABLE Bidder");
    QDir().mkpath(home.path() + "/.config");
    core::SettingsStore(home.path() + "/.config/Gavelry.ini").set("Database", "Path", folder);
    // The prompts are answered with OK, and each one shown is logged as a line of kind|title|text,
    // which the test reads back through lines_of.
    const auto answered = answered_home(home.path(), "OK\n");

    const test::RunEnd run = test::run_to_end(answered);
    ASSERT_TRUE(run.ended);
    EXPECT_NE(run.exit_code, 0);
    const QStringList lines = lines_of(answered.log);
    // Exactly one prompt is logged, a critical startup error that names the missing table, and the
    // exit code is non-zero.
    ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
    EXPECT_TRUE(lines[0].startsWith("critical|Startup Error|Error message is: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("Bidder")) << lines[0].toStdString();
}

TEST(BookFileEndToEnd, ConverterBackupHoldsRowsTheProgramStillKeepsInItsLog)
{
    QTemporaryDir home;
    const QString book = home.path() + "/lv.mdb";
    test::create_book(book);
    // The program's connection stays open, so its commits stay in the log file.
    db::Database open = db::Database::open_existing(book);
    {
        db::Transaction tx(open);
        // The 40 rows committed in one transaction stay in the -wal file while this connection is
        // open, as the size check after it confirms.
        for (int i = 0; i < 40; ++i)
            open.execute("INSERT INTO seller (item, username, site) VALUES (?, 'alice', 'eBay')", {QString::number(i)});
        tx.commit();
    }
    ASSERT_GT(QFileInfo(book + "-wal").size(), 0);

    test::BuiltProgram convert;
    convert.setProcessEnvironment(test::fresh_home(home.path()));
    // The converter's backup command runs in its own fresh home and must finish within 60 seconds.
    convert.start(built_program("gavelry-convert"), {"backup", book});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.errors().toStdString();

    const QStringList copies = QDir(home.path() + "/backup").entryList(QDir::Files | QDir::NoDotAndDotDot);
    // The backup folder holds one file with no -wal or -shm beside it, yet that file has all 40
    // rows, so the copy folded the pending log in.
    ASSERT_EQ(copies.filter(QRegularExpression("(wal|shm)$")).size(), 0);
    ASSERT_EQ(copies.size(), 1) << copies.join(" ").toStdString();
    db::Database copy = db::Database::open_existing(home.path() + "/backup/" + copies[0]);
    EXPECT_EQ(copy.scalar("SELECT count(*) FROM seller WHERE username = 'alice'").toInt(), 40);
}

namespace {

// Statements run on a file through SQLite alone, as another program writes it.
void run_sqlite(const QString& path, const QStringList& statements)
{
    // A named connection keeps clear of the default one. The inner scope destroys the query and
    // the database handle before removeDatabase, which Qt needs so the connection is not still in
    // use when it is dropped.
    const QString name = QStringLiteral("other-program");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        for (const QString& statement : statements)
            ASSERT_TRUE(q.exec(statement)) << statement.toStdString();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The book and its log as a program that is still running (or was killed)
// leaves them: the changes in the log, not yet in the book.
void copy_with_pending_log(const QString& running, const QString& path)
{
    // Copies while the source connection is still open, so the copied -wal keeps changes the
    // copied book lacks; side files that do not exist are skipped.
    ASSERT_TRUE(QFile::copy(running, path));
    for (const char* side : {"-wal", "-shm"}) {
        if (QFile::exists(running + side)) {
            ASSERT_TRUE(QFile::copy(running + side, path + side));
        }
    }
}

// A book with a few hundred listings, two of whose data pages are then
// overwritten, as a failing disk leaves them.
void damaged_book(const QString& path)
{
    test::create_book(path);
    {
        db::Database book = db::Database::open_existing(path);
        for (int i = 0; i < 400; ++i)
            book.execute("INSERT INTO seller (item, Title, username) VALUES (?, ?, 'harrogate_finds')",
                         {QString::number(110588213471LL + i),
                          QStringLiteral("Victorian Whitby jet mourning brooch, carved rose, original pin, boxed, lot %1").arg(i)});
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Assumes 4096-byte pages, so the file size divided by 4096 counts them.
    const qint64 page = 4096;
    const qint64 pages = f.size() / page;
    // At least seven pages puts the overwritten ones, third and second from the end, at index 4 or
    // later, so page 0 with the file's header is untouched.
    ASSERT_GT(pages, 6);
    for (const qint64 n : {pages - 3, pages - 2}) {
        f.seek(n * page);
        // Each chosen page is filled with one repeated byte, so the file still opens as SQLite but
        // its data no longer reads.
        f.write(QByteArray(page, '\xA5'));
    }
}

// Owner read and write, others read only: the mode each start file is given and compared against
// afterwards.
constexpr QFileDevice::Permissions mode_0644 =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
// Read and search for everyone and no write: the mode that makes the books folder read-only.
constexpr QFileDevice::Permissions mode_0555 = QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

// A file at the book's place when the program starts.
struct StartFile {
    const char* what;
    std::function<void(const QString& path)> make;
    // When true, the file sits in a folder without write permission and is expected to open
    // read-only instead of being refused.
    bool folder_read_only;
    // A phrase of the start's box; none for a book that opens.
    const char* cause;
    // The read-only notice's closing line, for a book that opens.
    const char* closing = "";
};

}

// Whatever file lies at the book's place, the start leaves it byte for byte
// and mode for mode as it was, and its side files (a hot journal, a log and
// its index) with it: a file that is no
// book of this program, or of a newer layout, is refused with a sentence in
// the program's words and the program ends; a book last left in write-ahead
// mode in a folder the user cannot write opens read-only with its notice.
// The program runs as a user does: root's right to write past file modes is
// dropped before it starts.
TEST(BookFileEndToEnd, EachStartFileIsLeftAsItWasAndTheBoxSaysWhyInTheProgramsWords)
{
    // The refusal for a newer layout must contain this, since that case sets user_version to 99.
    const QString newer = QStringLiteral("version 99, newer than version %1").arg(core::schema_version);
    const StartFile files[] = {
        {"another program's SQLite file",
         [](const QString& path) {
             run_sqlite(path, {"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)",
                               "INSERT INTO notes (body) VALUES ('Post the Whitby jet brooch to Mrs Ramsden on Monday')"});
         },
         false, "The file is not a book of this program, or it is damaged."},
        {"another program's SQLite file with changes in its log",
         [](const QString& path) {
             QTemporaryDir elsewhere;
             const QString running = elsewhere.path() + "/notes.db";
             run_sqlite(running, {"PRAGMA journal_mode = WAL",
                                  "CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"});
             {
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "still-running");
                 db.setDatabaseName(running);
                 ASSERT_TRUE(db.open());
                 {
                     QSqlQuery q(db);
                     // Autocheckpoint off keeps the insert in the -wal, and the copy is taken
                     // before close, which could fold the log back into the file.
                     ASSERT_TRUE(q.exec("PRAGMA wal_autocheckpoint = 0"));
                     ASSERT_TRUE(q.exec("INSERT INTO notes (body) VALUES ('Post the Whitby jet brooch to Mrs Ramsden')"));
                 }
                 copy_with_pending_log(running, path);
                 db.close();
             }
             QSqlDatabase::removeDatabase("still-running");
         },
         false, "The file is not a book of this program, or it is damaged."},
        {"another program's SQLite file with a hot journal",
         [](const QString& path) {
             QTemporaryDir elsewhere;
             const QString running = elsewhere.path() + "/notes.db";
             QStringList fill{"CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)", "BEGIN"};
             for (int i = 0; i < 3000; ++i)
                 fill << QStringLiteral("INSERT INTO notes (body) VALUES ('Post the Whitby jet brooch to Mrs Ramsden, "
                                        "14 Baxtergate, Whitby YO21 1BW, note %1')")
                             .arg(i);
             fill << "COMMIT";
             run_sqlite(running, fill);
             {
                 // Killed in the middle of a change: the journal holds the pages the file has lost.
                 QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "killed-midway");
                 db.setDatabaseName(running);
                 ASSERT_TRUE(db.open());
                 {
                     QSqlQuery q(db);
                     // With a cache of only 10 pages the big update spills changed pages into the
                     // file before commit, so the journal grows past 512 bytes with the original
                     // pages. The file and journal are copied at that moment, and the transaction
                     // is then rolled back.
                     ASSERT_TRUE(q.exec("PRAGMA cache_size = 10"));
                     ASSERT_TRUE(q.exec("BEGIN"));
                     ASSERT_TRUE(q.exec("UPDATE notes SET body = upper(body) || ' (sent)'"));
                     ASSERT_GT(QFileInfo(running + "-journal").size(), 512);
                     ASSERT_TRUE(QFile::copy(running, path));
                     ASSERT_TRUE(QFile::copy(running + "-journal", path + "-journal"));
                     ASSERT_TRUE(q.exec("ROLLBACK"));
                 }
                 db.close();
             }
             QSqlDatabase::removeDatabase("killed-midway");
         },
         false, "The file is not a book of this program, or it is damaged."},
        {"book damaged inside", damaged_book, false, "The file is not a book of this program, or it is damaged."},
        {"book damaged inside, an empty journal beside it",
         [](const QString& path) {
             damaged_book(path);
             // Adds an empty -journal beside the damaged book; its bytes and mode are checked
             // after the run like the book's own.
             write_file(path + "-journal", QByteArray());
         },
         false, "The file is not a book of this program, or it is damaged."},
        {"0-byte file", [](const QString& path) { write_file(path, QByteArray()); }, false,
         "The file is not a book of this program, or it is damaged."},
        {"text file",
         [](const QString& path) { write_file(path, "Harrogate antiques fair, stand 14\nBring the jet brooches and the spaniels.\n"); },
         false, "The file is not a book of this program, or it is damaged."},
        {"book of a newer layout",
         [](const QString& path) {
             test::create_book(path);
             // Sets user_version to 99, above core::schema_version, which the start must refuse as
             // newer.
             run_sqlite(path, {"PRAGMA user_version = 99"});
         },
         false, nullptr},
        {"write-ahead book in a read-only folder",
         [](const QString& path) {
             test::create_book(path);
             db::Database::open_existing(path).execute("UPDATE setup SET Userid = 'harrogate_finds'");
         },
         true, nullptr},
        // Left by a program that ended before its log went into the book.
        {"write-ahead book whose log holds changes, in a read-only folder",
         [](const QString& path) {
             QTemporaryDir elsewhere;
             const QString running = elsewhere.path() + "/lv.mdb";
             test::create_book(running);
             db::Database book = db::Database::open_existing(running);
             // Turns off automatic checkpoints so the update stays in the -wal, which is copied
             // with the book while still pending.
             book.scalar("PRAGMA wal_autocheckpoint = 0");
             book.execute("UPDATE setup SET Userid = 'harrogate_finds'");
             copy_with_pending_log(running, path);
             // Gives the copied log the same 0644 mode the book gets.
             ASSERT_TRUE(QFile::setPermissions(path + "-wal", mode_0644));
         },
         true, nullptr,
         "\\nThe latest changes, kept in the book's log beside it, are not shown: Gavelry can read them only from a "
         "folder it may write."},
    };
    for (const StartFile& file : files) {
        SCOPED_TRACE(file.what);
        QTemporaryDir home;
        const QString folder = home.path() + "/books";
        const QString book = folder + "/lv.mdb";
        QDir().mkpath(folder);
        file.make(book);
        // Every book gets 0644 before its mode is recorded, and the folder is made 0555 only for
        // the read-only cases.
        ASSERT_TRUE(QFile::setPermissions(book, mode_0644));
        if (file.folder_read_only) {
            ASSERT_TRUE(QFile::setPermissions(folder, mode_0555));
        }
        // Bytes 18 and 19 of the header are both 2 for a book left in write-ahead mode, the state
        // the read-only cases need before the program runs.
        const bool write_ahead = bytes_of(book).mid(18, 2) == QByteArray("\x02\x02", 2);
        if (file.folder_read_only) {
            EXPECT_TRUE(write_ahead) << "the book of the read-only folder was left in write-ahead mode";
        }
        QDir().mkpath(home.path() + "/.config");
        core::SettingsStore(home.path() + "/.config/Gavelry.ini").set("Database", "Path", folder);
        // Snapshots of the book, its -wal, -shm and -journal, the journal's and book's modes and
        // the folder listing, each compared after the run.
        const QByteArray bytes = bytes_of(book);
        const QByteArray book_log = bytes_of(book + "-wal");
        const QByteArray log_index = bytes_of(book + "-shm");
        const QByteArray journal = bytes_of(book + "-journal");
        const QFileDevice::Permissions journal_mode = QFile::permissions(book + "-journal");
        const QFileDevice::Permissions mode = QFile::permissions(book);
        const QStringList beside = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        auto answered = answered_home(home.path(), "OK\n");
        const QString& log = answered.log;

        test::BuiltProgram program;
        // The test takes a first paint line on the program's output as the sign that the book
        // opened.
        answered.env.insert("GAVELRY_FIRST_PAINT_REPORT", "1");
        program.setProcessEnvironment(answered.env);
        // Runs in the child before exec: dropping CAP_DAC_OVERRIDE from the bounding set keeps it
        // out of the started program, so file modes hold even when the tests run as root.
        program.setChildProcessModifier([] { ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0); });
        program.start(built_program(), {});
        ASSERT_TRUE(program.waitForStarted(60000));
        const bool opened = test::output_until(program, "first paint\n").contains("first paint\n");
        // A book that opened leaves the program running, so it is killed before the logs and files
        // are compared.
        if (program.state() == QProcess::Running) {
            program.kill();
            program.waitForFinished(10000);
        }
        const QStringList lines = lines_of(log);
        // Every case outside a read-only folder is expected to be refused.
        const bool refused = !file.folder_read_only;
        if (refused) {
            EXPECT_FALSE(opened);
            EXPECT_NE(program.exitCode(), 0);
            ASSERT_EQ(lines.size(), 1) << lines.join("\n").toStdString();
            const QString prefix = QStringLiteral("critical|Startup Error|Error message is: ");
            ASSERT_TRUE(lines[0].startsWith(prefix)) << lines[0].toStdString();
            const QString said = lines[0].mid(prefix.size());
            // The sentence must begin with a capital, end with a full stop, match the case's cause
            // or name the newer version, and carry no raw SQLite wording or file path.
            EXPECT_TRUE(said.at(0).isUpper() && said.endsWith(QLatin1Char('.'))) << said.toStdString();
            EXPECT_TRUE(file.cause ? said == QLatin1String(file.cause) : said.contains(newer)) << said.toStdString();
            for (const char* raw : {"sqlite", "SQL", "no such", "not a database", "/lv.mdb"})
                EXPECT_FALSE(said.contains(QLatin1String(raw))) << said.toStdString();
        } else {
            EXPECT_TRUE(opened) << program.errors().toStdString();
            ASSERT_FALSE(lines.isEmpty());
            // The first prompt is the read-only warning, with each \n written literally in the
            // log; the pending-log case adds its closing line about the changes not shown.
            EXPECT_EQ(lines[0], QStringLiteral("warning|Read-Only Book|The book lv.mdb cannot be written: the folder that "
                                               "holds the book is read-only.\\nYou can look at your auctions, but no change you "
                                               "make can be saved.\\nThe view shown is not kept for the next start either.")
                                      + QLatin1String(file.closing));
        }
        // Whatever happened, the book and each side file keep their bytes, both modes hold, and no
        // file has appeared in or vanished from the folder.
        EXPECT_EQ(bytes_of(book), bytes);
        EXPECT_EQ(bytes_of(book + "-wal"), book_log);
        EXPECT_EQ(bytes_of(book + "-shm"), log_index);
        EXPECT_EQ(bytes_of(book + "-journal"), journal);
        EXPECT_EQ(QFile::permissions(book + "-journal"), journal_mode);
        EXPECT_EQ(QFile::permissions(book), mode);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), beside);
        // Gives the owner write and search on the folder again, so the temporary home can be
        // removed.
        QFile::setPermissions(folder, mode_0644 | QFileDevice::ExeOwner);
    }
}
