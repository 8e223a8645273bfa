#include "platform/db/book_lock.h"
#include "support/killed_child.h"
#include "support/read_only_file.h"

#include <QDir>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace gavelry;
using db::BookLock;

namespace {

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QString book_in(const QTemporaryDir& dir)
{
    const QString book = dir.path() + QStringLiteral("/Auctions 2026/lv.mdb");
    QDir().mkpath(QFileInfo(book).absolutePath());
    write_file(book, "SQLite format 3");
    return book;
}

}

// One running program per book: a second lock on the book, under its own
// name or through a link to it, is refused while the first is held, and
// taken once it is given back; the lock file lies beside the book and goes
// with the lock.
TEST(BookLock, ASecondLockOnTheBookIsRefusedUntilTheFirstIsGivenBack)
{
    QTemporaryDir dir;
    const QString book = book_in(dir);
    ASSERT_TRUE(QFile::link(book, dir.path() + "/book link.mdb"));
    BookLock first;
    ASSERT_EQ(first.take(book), BookLock::Outcome::taken);
    EXPECT_EQ(first.file_name(), book + ".lock");
    EXPECT_TRUE(QFile::exists(book + ".lock"));

    BookLock second;
    EXPECT_EQ(second.take(book), BookLock::Outcome::held_elsewhere);
    EXPECT_EQ(second.take(dir.path() + "/book link.mdb"), BookLock::Outcome::held_elsewhere);
    EXPECT_FALSE(second.held());
    EXPECT_TRUE(first.held()) << "a refused lock leaves the holder's file alone";

    first.release();
    EXPECT_FALSE(QFile::exists(book + ".lock"));
    EXPECT_EQ(second.take(book), BookLock::Outcome::taken);
    second.release();
    EXPECT_EQ(QDir(QFileInfo(book).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"lv.mdb"});
}

// The child of the test below: it takes the book's lock and is killed holding it.
TEST(BookLock, CrashChildHoldsTheLockTillKilled)
{
    if (test::child_task().isEmpty())
        GTEST_SKIP() << "run by BookLock.ALockLeftBehindByAProgramThatIsNoLongerRunningIsTakenOver";
    BookLock lock;
    if (lock.take(qEnvironmentVariable("GAVELRY_LOCKED_BOOK")) != BookLock::Outcome::taken)
        return;
    test::tell_parent("locked");
    for (;;)
        QThread::sleep(1);
}

namespace {

struct LeftLock {
    const char* name;
    // Leaves a lock file beside `book` as a program that ended left it.
    std::function<void(const QString& book)> leave;
};

}

// A lock whose program is no longer running does not keep the book from
// the next start: the program was killed holding it, was killed while
// writing it (an empty file), or its process number now belongs to another
// program.
TEST(BookLock, ALockLeftBehindByAProgramThatIsNoLongerRunningIsTakenOver)
{
    const LeftLock cases[] = {
        {"killed holding it",
         [](const QString& book) {
             QProcessEnvironment env;
             env.insert("GAVELRY_LOCKED_BOOK", book);
             const test::KilledChild child =
                 test::run_child_until("BookLock.CrashChildHoldsTheLockTillKilled", "lock", env, "locked");
             ASSERT_TRUE(child.killed) << child.output.toStdString();
         }},
        {"killed while writing it", [](const QString& book) { write_file(book + ".lock", QByteArray()); }},
        {"its number taken by another program",
         [](const QString& book) {
             write_file(book + ".lock", "1\ngavelry\n" + QSysInfo::machineHostName().toUtf8() + "\n");
         }},
    };
    for (const LeftLock& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString book = book_in(dir);
        c.leave(book);
        ASSERT_TRUE(QFile::exists(book + ".lock"));
        BookLock lock;
        EXPECT_EQ(lock.take(book), BookLock::Outcome::taken);
        BookLock second;
        EXPECT_EQ(second.take(book), BookLock::Outcome::held_elsewhere);
    }
}

// A folder the program cannot write takes no lock file: the lock lives in
// the user's runtime folder, named after the book, and still keeps a second
// program off it. Nothing is written beside the book.
TEST(BookLock, ABookInAFolderThatTakesNoFileIsLockedInTheRuntimeFolder)
{
    QTemporaryDir dir;
    QTemporaryDir runtime;
    const QByteArray runtime_before = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    const QString book = book_in(dir);
    const QString folder = QFileInfo(book).absolutePath();
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        test::FileModesHold as_a_user;
        BookLock first;
        ASSERT_EQ(first.take(book), BookLock::Outcome::taken);
        EXPECT_EQ(first.file_name(), db::runtime_lock_file(book));
        EXPECT_TRUE(first.file_name().startsWith(runtime.path() + "/"));
        BookLock second;
        EXPECT_EQ(second.take(book), BookLock::Outcome::held_elsewhere);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"lv.mdb"});
    }
    EXPECT_TRUE(QDir(runtime.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime_before);
}

// A lock file left by a program that ended, which this user may not remove
// (a folder that takes no change from them): every start says that cause and
// names the file; "already running" is said only while a program holds it.
TEST(BookLock, AStaleLockTheUserMayNotRemoveIsToldByItsCause)
{
    QTemporaryDir dir;
    const QString book = book_in(dir);
    const QString folder = QFileInfo(book).absolutePath();
    write_file(book + ".lock", "4194303\ngavelry\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        test::FileModesHold as_a_user;
        for (int start = 0; start < 2; ++start) {
            BookLock lock;
            EXPECT_EQ(lock.take(book), BookLock::Outcome::refused);
            EXPECT_FALSE(lock.held());
            EXPECT_TRUE(lock.refusal().contains(book + ".lock")) << lock.refusal().toStdString();
            EXPECT_TRUE(lock.refusal().contains("no longer running, and you may not remove it")) << lock.refusal().toStdString();
            EXPECT_FALSE(lock.refusal().contains("already running"));
        }
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_TRUE(QFile::exists(book + ".lock"));
    BookLock taken;
    EXPECT_EQ(taken.take(book), BookLock::Outcome::taken) << "once it may be removed, it is taken over";
}

// A running program's lock file in a folder this user may not change: that
// program runs, and that is what the second start says.
TEST(BookLock, ALockFileOfARunningProgramIsAlreadyRunningWhereItCannotBeRemoved)
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Auctions 2026");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A first start: the book is not made yet, only its lock file keeps a second program off it.
    const QString book = folder + QStringLiteral("/lv.mdb");
    BookLock first;
    ASSERT_EQ(first.take(book), BookLock::Outcome::taken);
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    {
        test::FileModesHold as_a_user;
        BookLock second;
        EXPECT_EQ(second.take(book), BookLock::Outcome::held_elsewhere);
    }
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// The lock belongs to the file: a hard link to the book in another folder
// (as a second home's settings may name it) meets the held lock and writes
// nothing there, not even a lock file; once the first lock goes, it takes it.
TEST(BookLock, AHardLinkToTheBookInAnotherFolderMeetsTheSameLock)
{
    QTemporaryDir dir;
    const QString book = book_in(dir);
    const QString other_folder = dir.path() + QStringLiteral("/other home");
    QDir().mkpath(other_folder);
    const QString linked = other_folder + QStringLiteral("/lv.mdb");
    ASSERT_EQ(::link(QFile::encodeName(book).constData(), QFile::encodeName(linked).constData()), 0);

    BookLock first;
    ASSERT_EQ(first.take(book), BookLock::Outcome::taken);
    BookLock second;
    EXPECT_EQ(second.take(linked), BookLock::Outcome::held_elsewhere);
    EXPECT_EQ(QDir(other_folder).entryList(QDir::Files | QDir::Hidden), QStringList{"lv.mdb"});

    first.release();
    EXPECT_EQ(second.take(linked), BookLock::Outcome::taken);
    BookLock third;
    EXPECT_EQ(third.take(book), BookLock::Outcome::held_elsewhere) << "the lock held through the link keeps the first name off";
}

// A lock file's place that holds a folder or a link to nothing is refused
// by that cause, naming the file; the book itself is not held meanwhile.
TEST(BookLock, ALockPlaceThatIsAFolderOrADanglingLinkIsRefusedByItsCause)
{
    struct Place {
        const char* what;
        std::function<bool(const QString& lock)> make;
        const char* cause;
    };
    const Place places[] = {
        {"a folder", [](const QString& lock) { return QDir().mkpath(lock); }, "a folder has that name"},
        {"a dangling link", [](const QString& lock) { return QFile::link(lock + "-gone", lock); },
         "it is a link to a file that is not there"},
        {"a link to a folder", [](const QString& lock) { return QDir().mkpath(lock + "-folder") && QFile::link(lock + "-folder", lock); },
         "it is a link to a folder"},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        QTemporaryDir dir;
        const QString book = book_in(dir);
        ASSERT_TRUE(place.make(book + ".lock"));
        BookLock lock;
        EXPECT_EQ(lock.take(book), BookLock::Outcome::refused);
        EXPECT_FALSE(lock.held());
        EXPECT_TRUE(lock.refusal().contains(book + ".lock")) << lock.refusal().toStdString();
        EXPECT_TRUE(lock.refusal().contains(QLatin1String(place.cause))) << lock.refusal().toStdString();
        EXPECT_FALSE(lock.refusal().contains("already running"));
        QFile::remove(book + ".lock");
        QDir().rmdir(book + ".lock");
        BookLock after;
        EXPECT_EQ(after.take(book), BookLock::Outcome::taken) << "the refused start held nothing";
    }
}
