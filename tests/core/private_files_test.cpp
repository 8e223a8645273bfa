/*
 * Checks that the files the program writes are readable and writable by their owner only: new
 * books and their write-ahead logs, older books that are opened again, backups and the settings
 * file. mode_of reads the permission bits with stat and returns 0 when stat fails, so a missing
 * file fails any mode check.
 */
#include "core/database_backup.h"
#include "core/settings_store.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "support/file_size_limit.h"
#include "support/temp_book.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace gavelry;

namespace {

unsigned mode_of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // Masking off the file type leaves only the nine permission bits, such as 0600 or 0700.
    return st.st_mode & 0777;
}

const QDateTime backup_time(QDate(2026, 12, 12), QTime(14, 30));

}

TEST(PrivateFiles, ANewBookAndItsLogAreTheOwnersAloneInFoldersMadeForThem)
{
    QTemporaryDir root;
    const QString book = root.path() + "/data/gavelry/lv.mdb";
    auto db = db::Database::create(book, "CREATE TABLE t (a TEXT);", 1);
    db.scalar("PRAGMA journal_mode = WAL");
    db.execute("INSERT INTO t VALUES ('Carol Buyer, 1 Main St')");
    EXPECT_EQ(mode_of(book), 0600u);
    EXPECT_EQ(mode_of(book + "-wal"), 0600u);
    EXPECT_EQ(mode_of(root.path() + "/data/gavelry"), 0700u);
    EXPECT_EQ(mode_of(root.path() + "/data"), 0700u);
    // The temporary root already existed with mode 0700, and making folders inside it must leave
    // that mode as it was.
    EXPECT_EQ(mode_of(root.path()), 0700u) << "a folder that was there keeps its mode";
}

TEST(PrivateFiles, AnOlderBookOpenToOthersIsMadePrivate)
{
    QTemporaryDir root;
    const QString book = root.path() + "/lv.mdb";
    test::create_book(book);
    // Opening the book again must remove the group and other read bits set here, taking 0644 to
    // 0600.
    ASSERT_TRUE(QFile::setPermissions(book, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    auto db = db::Database::open_existing(book);
    EXPECT_EQ(mode_of(book), 0600u);
}

TEST(PrivateFiles, BackupsArePrivateAndAFailedOneLeavesNoFile)
{
    QTemporaryDir root;
    const QString book = root.path() + "/lv.mdb";
    test::create_book(book);
    auto db = db::Database::open_existing(book);
    // A 200000-character title makes the book larger than the 64 KiB limit below, so the second
    // backup fails part-way through its copy.
    db.execute("INSERT INTO seller (item, Title) VALUES ('1', ?)", {QString(200000, QLatin1Char('t'))});

    const QString made = core::make_backup(db, backup_time);
    EXPECT_EQ(mode_of(made), 0600u);
    EXPECT_EQ(mode_of(root.path() + "/backup"), 0700u);
    EXPECT_EQ(db::Database::open_existing(made).scalar("SELECT count(*) FROM seller WHERE item = '1'").toInt(), 1);

    {
        // The disk "fills up" part-way through the copy.
        test::FileSizeLimit limit(64 * 1024);
        EXPECT_THROW(core::make_backup(db, backup_time.addSecs(60)), db::DbError);
    }
    // After the failed backup the folder lists only the first backup's file, so the failed copy
    // leaves no partial file behind.
    EXPECT_EQ(QDir(root.path() + "/backup").entryList(QDir::Files), QStringList({QFileInfo(made).fileName()}));
}

// The settings file the program makes is private from its first write, and
// made only then: reading the settings writes nothing. A settings file the
// user made keeps the mode the user gave it.
TEST(PrivateFiles, TheSettingsFileIsPrivateFromItsFirstWriteAndTheUsersOwnKeepsItsMode)
{
    QTemporaryDir root;
    const QString path = root.path() + "/config/Gavelry.ini";
    {
        core::SettingsStore settings(path);
        EXPECT_EQ(settings.get("Database", "Path", "/home/someone"), "/home/someone");
        settings.sync();
    }
    // Reading with a default and then syncing creates neither the file nor its folder.
    EXPECT_FALSE(QDir(root.path() + "/config").exists());
    {
        core::SettingsStore settings(path);
        settings.set("Database", "Path", "/home/someone/books");
        settings.sync();
    }
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(mode_of(root.path() + "/config"), 0700u);

    // Both modes here are set by hand. Rewriting the settings must keep each mode, and the new
    // value must still read back.
    for (const unsigned mode : {0644u, 0604u}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        {
            core::SettingsStore settings(path);
            settings.set("Database", "Path", "/home/someone/other");
            settings.sync();
        }
        EXPECT_EQ(mode_of(path), mode);
        EXPECT_EQ(core::SettingsStore(path).get("Database", "Path"), "/home/someone/other");
    }
}
