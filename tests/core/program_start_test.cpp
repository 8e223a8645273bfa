/*
 * Runs program start-up against books in temporary folders and checks what it opens, what it shows
 * and what it leaves on disk. A ScriptedPrompter records each prompt in shown and each long-work
 * window in worked, and the tests inspect these after program_start returns a context or null. The
 * other inputs are a FixedClock, a MemoryStatusBar and a SettingsStore whose Database/Path setting
 * names the book folder. The parameterised ProgramStart cases cover where the book is looked for.
 * The later tests cover a first-run book, a read-only book, the page check for books not closed
 * cleanly, the layout conversion check, and the move of account secrets out of an older book.
 */
#include "core/account_secrets.h"
#include "core/clean_close.h"
#include "core/database_backup.h"
#include "core/database_conversion.h"
#include "core/program_start.h"
#include "support/read_only_file.h"
#include "support/scripted_prompter.h"
#include "support/temp_book.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

QByteArray file_hash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    // The SHA-256 of the whole file shows that a step left the book byte for byte as it was.
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A book of 400 listings in `folder`, where the settings find it.
void seller_book_in(const QString& folder, core::SettingsStore& settings)
{
    QDir().mkpath(folder);
    const QString path = folder + "/lv.mdb";
    // The 400 rows go in under one transaction that is committed before the path is stored.
    test::create_book(path);
    db::Database book = db::Database::open_existing(path);
    db::Transaction tx(book);
    for (int i = 0; i < 400; ++i)
        book.execute("INSERT INTO seller (item, Title, username) VALUES (?, ?, 'harrogate_finds')",
                     {QString::number(110588213471LL + i),
                      QStringLiteral("Victorian Whitby jet mourning brooch, carved rose, original pin, boxed, lot %1").arg(i)});
    tx.commit();
    settings.set("Database", "Path", folder);
}

// Describes one start-up scenario. name becomes the test name, and arrange builds the folders and
// returns the Path setting. opens says whether a context is expected, and opened_from_default says
// whether that context must come from the default folder.
struct StartCase {
    const char* name;
    // Prepares the folders; returns the "Path" setting ("" = none).
    std::function<QString(const QString& other, const QString& default_folder)> arrange;
    bool opens;
    bool opened_from_default;
};

class ProgramStart : public ::testing::TestWithParam<StartCase> {};

}

TEST_P(ProgramStart, OpensOrShowsOneStartupError)
{
    const StartCase& c = GetParam();
    QTemporaryDir root;
    const QString other = root.path() + "/other";
    const QString default_folder = root.path() + "/default";
    QDir().mkpath(other);
    core::SettingsStore settings(root.path() + "/settings.ini");
    const QString path_setting = c.arrange(other, default_folder);
    // An empty string leaves Path unset, as on a first run.
    if (!path_setting.isEmpty())
        settings.set("Database", "Path", path_setting);
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;

    const auto ctx = core::program_start(settings, prompter, clock, status, default_folder);

    // A successful start shows no prompt and loads one Misc record and at least one setup record.
    // A failed start returns null after exactly one critical "Startup Error" prompt whose text
    // begins with the error prefix.
    if (c.opens) {
        ASSERT_NE(ctx, nullptr);
        EXPECT_TRUE(prompter.shown.empty());
        if (c.opened_from_default) {
            EXPECT_EQ(ctx->database_folder, default_folder);
        }
        EXPECT_EQ(ctx->rs_misc.record_count(), 1);
        EXPECT_GE(ctx->rs_setup.record_count(), 1);
    } else {
        EXPECT_EQ(ctx, nullptr);
        ASSERT_EQ(prompter.shown.size(), 1u);
        EXPECT_EQ(prompter.shown[0].title, "Startup Error");
        EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Critical);
        EXPECT_TRUE(prompter.shown[0].text.startsWith("Error message is: ")) << prompter.shown[0].text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramStart,
    ::testing::Values(
        StartCase{"EmptySettingsCreatesTheDefaultBook", [](const QString&, const QString&) { return QString(); }, true, true},
        StartCase{"MissingFileFallsBackToTheDefault",
                  [](const QString& other, const QString& def) {
                      // The configured folder exists but holds no book, so the start falls back to
                      // the book made here in the default folder.
                      QDir().mkpath(def);
                      test::create_book(def + "/lv.mdb");
                      return other;
                  },
                  true, true},
        StartCase{"ConfiguredFolderWithTheBook",
                  [](const QString& other, const QString&) {
                      test::create_book(other + "/lv.mdb");
                      return other;
                  },
                  true, false},
        StartCase{"FolderThatDoesNotExist", [](const QString& other, const QString&) { return other + "/gone"; }, false, false},
        StartCase{"FileThatIsNoDatabase",
                  [](const QString& other, const QString&) {
                      QFile f(other + "/lv.mdb");
                      f.open(QIODevice::WriteOnly);
                      // A plain-text file where the book should be must end in a startup error.
                      f.write("this is not a database at all, just some text that is long enough to matter");
                      return other;
                  },
                  false, false},
        StartCase{"BookWithoutMisc",
                  [](const QString& other, const QString&) {
                      // Each of these three books lacks one table, Misc, Bidder or setup, and each
                      // must fail the same way.
                      db::Database::create(other + "/lv.mdb", "CREATE TABLE setup (Userid TEXT);", 1);
                      return other;
                  },
                  false, false},
        StartCase{"BookWithoutBidder",
                  [](const QString& other, const QString&) {
                      test::create_book(other + "/lv.mdb");
                      db::Database::open_existing(other + "/lv.mdb").execute("DROP TABLE Bidder");
                      return other;
                  },
                  false, false},
        StartCase{"BookWithoutSetup",
                  [](const QString& other, const QString&) {
                      db::Database::create(other + "/lv.mdb", "CREATE TABLE Misc (refurl TEXT);", 1);
                      return other;
                  },
                  false, false}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST(ProgramStartBook, FirstRunBookHasItsStartingRows)
{
    QTemporaryDir root;
    core::SettingsStore settings(root.path() + "/settings.ini");
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    // With no Path setting, the book is made in the given data folder with its first-run rows.
    const auto ctx = core::program_start(settings, prompter, clock, status, root.path() + "/data");
    ASSERT_NE(ctx, nullptr);
    auto& db = ctx->db_main;
    EXPECT_EQ(db.scalar("SELECT count(*) FROM Misc").toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT Userid FROM setup").toString(), "No Userid Set");
    EXPECT_EQ(db.scalar("SELECT count(*) FROM seller WHERE username = 'No Userid Set'").toInt(), 1);
    EXPECT_GE(db.scalar("SELECT count(*) FROM CategoryUpdate").toInt(), 1);
    // The new book has the transactionid column on seller from the start.
    EXPECT_TRUE(db.has_column("seller", "transactionid"));
}

TEST(ProgramStartBook, AnExistingBookIsNeverOverwritten)
{
    QTemporaryDir root;
    const QString def = root.path() + "/data";
    QDir().mkpath(def);
    test::create_book(def + "/lv.mdb");
    {
        auto db = db::Database::open_existing(def + "/lv.mdb");
        db.execute("INSERT INTO seller (item, username) VALUES ('42', 'x')");
    }
    const QByteArray before = file_hash(def + "/lv.mdb");
    core::SettingsStore settings(root.path() + "/settings.ini");
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    {
        // The context lives only inside this block, so the book is closed before its hash is
        // compared with the one taken before the start.
        const auto ctx = core::program_start(settings, prompter, clock, status, def);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->db_main.scalar("SELECT count(*) FROM seller WHERE item = '42'").toInt(), 1);
    }
    EXPECT_EQ(file_hash(def + "/lv.mdb"), before);
}

// A book the seller may read but not write opens, and says so once, by
// its name and why: every change would otherwise meet the refusal unannounced.
TEST(ProgramStartBook, AReadOnlyBookOpensAndSaysSoOnce)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/books";
    QDir().mkpath(folder);
    test::create_book(folder + "/lv.mdb");
    ASSERT_TRUE(test::make_read_only(folder + "/lv.mdb"));
    core::SettingsStore settings(root.path() + "/settings.ini");
    settings.set("Database", "Path", folder);
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    // Kept in place for the whole start.
    const test::FileModesHold as_user;

    const auto ctx = core::program_start(settings, prompter, clock, status, root.path() + "/default");

    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->database_folder, folder);
    EXPECT_GE(ctx->rs_setup.record_count(), 1);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Warning);
    EXPECT_EQ(prompter.shown[0].title, "Read-Only Book");
    EXPECT_EQ(prompter.shown[0].text, "The book lv.mdb cannot be written: the book is read-only.\n"
                                      "You can look at your auctions, but no change you make can be saved.");
    // The message names only the file; the folder path never appears in it.
    EXPECT_FALSE(prompter.shown[0].text.contains(folder));
}

// A book no clean close of the program recorded (a new home, a crash, a
// change by another program) has every page checked before it opens, under
// the window of long work while the event loop turns; a book the program
// closed cleanly opens without that check, and any later write to the file
// brings it back. Damage found there is said, and the book is left as it was.
TEST(ProgramStartBook, OnlyABookNotClosedCleanlyIsCheckedWholeUnderAWorkWindow)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/books";
    const QString path = folder + "/lv.mdb";
    core::SettingsStore settings(root.path() + "/settings.ini");
    seller_book_in(folder, settings);
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    const QString checking = "Checking the book before it opens.\nOn a large book this takes a moment.";
    // One start and a clean end of it; what it showed of long work.
    const auto start_and_close = [&](bool opens) {
        test::ScriptedPrompter prompter;
        core::CleanCloseRecord record(settings);
        auto ctx = core::program_start(settings, prompter, clock, status, root.path() + "/default");
        EXPECT_EQ(ctx != nullptr, opens);
        if (ctx)
            record.closed(ctx->db_main.path());
        return prompter;
    };

    const test::ScriptedPrompter first = start_and_close(true);
    ASSERT_EQ(first.worked.size(), 1u) << "a book no clean close recorded";
    EXPECT_EQ(first.worked[0].text, checking);
    EXPECT_FALSE(first.worked[0].seen.empty());
    // A second start right after a recorded clean close skips the check entirely.
    EXPECT_TRUE(start_and_close(true).worked.empty()) << "the book the program closed cleanly";

    // A write from outside the program after the recorded clean close brings the full check back.
    db::Database::open_existing(path).execute("UPDATE seller SET Title = 'Whitby jet brooch' WHERE rowid = 2");
    EXPECT_EQ(start_and_close(true).worked.size(), 1u) << "a book another program wrote since";

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const qint64 page = 4096;
    // Two whole pages are overwritten with a filler byte, starting three pages from the end, so
    // the last page stays intact. In a 100-page file the write covers pages 97 and 98, counting
    // from zero.
    f.seek((f.size() / page - 3) * page);
    f.write(QByteArray(2 * page, '\xA5'));
    f.close();
    const QByteArray damaged = file_hash(path);
    const test::ScriptedPrompter last = start_and_close(false);
    EXPECT_EQ(last.worked.size(), 1u);
    ASSERT_EQ(last.shown.size(), 1u);
    EXPECT_EQ(last.shown[0].title, "Startup Error");
    EXPECT_EQ(last.shown[0].text, "Error message is: The file is not a book of this program, or it is damaged.");
    // The failed start must leave the damaged file unchanged and add no other file, hidden ones
    // included, to its folder.
    EXPECT_EQ(file_hash(path), damaged);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"lv.mdb"});
}

// The check of every page at start only reads: its window closed, the
// check stops and the start ends there, nothing said, the book and its
// folder as they were. Nothing records a clean close: the next start
// checks the book again, and opens it.
TEST(ProgramStartBook, ClosingTheCheckWindowEndsTheStartWithTheBookAsItWas)
{
    QTemporaryDir root;
    const QString folder = root.path() + "/books";
    const QString path = folder + "/lv.mdb";
    core::SettingsStore settings(root.path() + "/settings.ini");
    seller_book_in(folder, settings);
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    const QByteArray before = file_hash(path);
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    test::ScriptedPrompter closed;
    closed.close_work_window = true;
    // The prompter closes the work window, and the start ends by throwing StartStopped instead of
    // returning a null context.
    EXPECT_THROW(core::program_start(settings, closed, clock, status, root.path() + "/default"), core::StartStopped);
    ASSERT_EQ(closed.worked.size(), 1u);
    EXPECT_TRUE(closed.worked[0].stoppable);
    EXPECT_TRUE(closed.shown.empty());
    EXPECT_EQ(file_hash(path), before);
    // Neither the file's bytes nor the folder's listing, hidden files included, may change.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), files);

    test::ScriptedPrompter next;
    // No clean close was recorded, so the next start runs the check again and then opens the book.
    EXPECT_NE(core::program_start(settings, next, clock, status, root.path() + "/default"), nullptr);
    EXPECT_EQ(next.worked.size(), 1u);
    EXPECT_TRUE(next.shown.empty());
}

TEST(DatabaseConversion, OldLayoutShowsTheFourLinesAndEnds)
{
    QTemporaryDir root;
    // This is layout version 1, with a seller table that lacks transactionid. A true result tells
    // the caller to end the program.
    auto db = db::Database::create(root.path() + "/old.mdb", "CREATE TABLE seller (item TEXT);", 1);
    test::ScriptedPrompter prompter;
    QStringList launched;
    // The launcher lambda records the program path it is asked to start and reports success.
    const bool end = core::check_database_conversion(db, prompter, db.path(), [&](const QString& p, const QStringList&) {
        launched << p;
        return true;
    });
    EXPECT_TRUE(end);
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Database Needs Conversion");
    EXPECT_EQ(prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_TRUE(prompter.shown[0].text.startsWith(
        "You must convert the database to the latest version before continuing.\n"
        "Gavelry will end and the database conversion program will now be started.\n"
        "Choose Update V5 Database, then press the Start button to complete the conversion\n"
        "If the database converter doesn't start you can run it from the Gavelry start menu."));
}

TEST(DatabaseConversion, NotesWithoutTheirLetterKeyStartTheConverter)
{
    QTemporaryDir root;
    // This is version 2 and has transactionid, but bulkstatuslog holds only these two columns, and
    // that still requires conversion.
    auto db = db::Database::create(root.path() + "/v2.mdb",
                                   "CREATE TABLE seller (item TEXT, transactionid TEXT);\n"
                                   "CREATE TABLE bulkstatuslog (auction_number TEXT, emailto TEXT);",
                                   2);
    test::ScriptedPrompter prompter;
    EXPECT_TRUE(core::check_database_conversion(db, prompter, db.path(), [](const QString&, const QStringList&) { return true; }));
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, "Database Needs Conversion");
}

TEST(DatabaseConversion, CurrentLayoutPasses)
{
    test::TempBook book;
    bool launched = false;
    // A book from the test helpers passes. False means the start continues, and neither the
    // launcher nor any prompt is used.
    EXPECT_FALSE(core::check_database_conversion(book.db(), book.prompter, book.path(), [&](const QString&, const QStringList&) {
        launched = true;
        return true;
    }));
    EXPECT_FALSE(launched);
    EXPECT_TRUE(book.prompter.shown.empty());
}

namespace {

QByteArray file_bytes(const QString& path)
{
    QFile f(path);
    // Returns empty when the file cannot be opened, for example when no -wal file exists, so
    // contains() on it is simply false.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OlderBookSecrets : public ::testing::TestWithParam<const char*> {};

}

TEST_P(OlderBookSecrets, OneStartMovesThemToTheStoreAndOutOfTheFile)
{
    QTemporaryDir root;
    const QString def = root.path() + "/data";
    const QString book = def + "/lv.mdb";
    QDir().mkpath(def);
    test::create_book(book);
    const QByteArray token = "AgAAAA-older-book-token-1f3a9c";
    {
        auto db = db::Database::open_existing(book);
        // The journal mode under test decides whether old row versions stay in the main file or in
        // its -wal file.
        db.scalar(QStringLiteral("PRAGMA journal_mode = %1").arg(QLatin1String(GetParam())));
        // With secure_delete off, freed pages keep their old bytes, so the old row versions remain
        // in the file's free space.
        db.execute("PRAGMA secure_delete = OFF");
        // Older versions of the row stay behind in the file's free space.
        // A long address once pushed the token into an overflow page, which
        // went to the free list with the token still in it.
        db.execute("UPDATE setup SET Userid = 'alice', address = ?, ebaytkn = ?, ftplogonpass = 'ftp-secret-77'",
                   {QString(9000, QLatin1Char('x')), QString::fromLatin1(token)});
        // Clearing the long address frees its overflow pages while the token is still written in
        // them.
        db.execute("UPDATE setup SET address = NULL");
    }
    // The token must be in the raw bytes of the book or its log before the start, so its absence
    // afterwards shows that the start removed it.
    ASSERT_TRUE(file_bytes(book).contains(token) || file_bytes(book + "-wal").contains(token));

    core::SettingsStore settings(root.path() + "/settings.ini");
    test::ScriptedPrompter prompter;
    core::FixedClock clock(QDateTime::currentDateTime());
    core::MemoryStatusBar status;
    // The variable is set only around the program_start call and removed right after it.
    setenv("GAVELRY_SECRET_STORE", "file", 1);
    auto ctx = core::program_start(settings, prompter, clock, status, def);
    unsetenv("GAVELRY_SECRET_STORE");
    ASSERT_NE(ctx, nullptr);
    EXPECT_TRUE(prompter.shown.empty());
    // Both secrets read back from the store for that user, while the ebaytkn column is left NULL.
    EXPECT_EQ(core::read_account_secret(*ctx, "alice", core::AccountSecret::ebay_token), QString::fromLatin1(token));
    EXPECT_EQ(core::read_account_secret(*ctx, "alice", core::AccountSecret::ftp_password), QStringLiteral("ftp-secret-77"));
    EXPECT_TRUE(ctx->db_main.scalar("SELECT ebaytkn FROM setup").isNull());
    EXPECT_EQ(ctx->rs_setup.record_count(), 1);

    EXPECT_FALSE(file_bytes(book).contains(token));
    EXPECT_FALSE(file_bytes(book + "-wal").contains(token));
    EXPECT_FALSE(file_bytes(book).contains("ftp-secret-77"));
    // A backup taken after the start must not carry the token either.
    const QString backup = core::make_backup(ctx->db_main, QDateTime(QDate(2026, 12, 12), QTime(14, 30)));
    EXPECT_FALSE(file_bytes(backup).contains(token));
    // Even after the context is released, the book file must still lack the token.
    ctx.reset();
    EXPECT_FALSE(file_bytes(book).contains(token));
}

// The test runs once with the DELETE journal mode and once with a write-ahead log.
INSTANTIATE_TEST_SUITE_P(JournalModes, OlderBookSecrets, ::testing::Values("DELETE", "WAL"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
