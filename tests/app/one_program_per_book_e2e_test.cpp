#include "platform/db/database.h"
#include "support/home_files.h"
#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

using namespace gavelry;

namespace {

using test::bytes_of;
using test::listing;

const char* const already_running = "warning|Gavelry|Gavelry is already running with this book.";

// Every file under `root` with its bytes, keyed by its relative path.
QMap<QString, QByteArray> contents(const QString& root)
{
    QMap<QString, QByteArray> out;
    for (const QString& entry : listing(root))
        out.insert(entry, entry.endsWith('/') ? QByteArray() : bytes_of(root + '/' + entry));
    return out;
}

// One run of the built program over a shared home, its boxes logged and
// answered from files of its own beside the home.
struct ProgramRun {
    QString log;
    test::BuiltProgram program;

    // `launcher`: a command the program is started through, its last argument the program.
    ProgramRun(const QString& home, const QString& talk, const char* name, const QByteArray& answers, const char* report = "1",
               const QStringList& launcher = {})
        : log(talk + "/" + name + ".log")
    {
        const QString answers_file = talk + "/" + name + ".answers";
        QFile f(answers_file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(answers);
        f.close();
        QProcessEnvironment env = test::fresh_home(home);
        env.insert("GAVELRY_PROMPT_LOG", log);
        env.insert("GAVELRY_PROMPT_ANSWERS", answers_file);
        env.insert("GAVELRY_FIRST_PAINT_REPORT", report);
        program.setProcessEnvironment(env);
        if (launcher.isEmpty())
            program.start(test::built_program(), {});
        else
            program.start(launcher.front(), launcher.mid(1) << test::built_program());
    }
    // Its window has painted (the first-run wizard over it, when it shows one).
    bool painted() { return test::output_until(program, "first paint\n").contains("first paint\n"); }
    bool ended() { return program.state() == QProcess::NotRunning || program.waitForFinished(60000); }
    QStringList boxes() const { return test::lines_of(log); }
};

struct Home {
    QTemporaryDir dir;
    QTemporaryDir talk;
    QString root() const { return dir.path(); }
    QString book() const { return dir.path() + "/.local/share/gavelry/lv.mdb"; }
    QString lock() const { return book() + ".lock"; }
    QString go() const { return talk.path() + "/go"; }
    void say_go() const { QFile(go()).open(QIODevice::WriteOnly); }
};

}

// A second start while the first one shows its first-run wizard (a double
// click on a slow start) is told that Gavelry runs with this book and ends,
// writing nothing; the first, left from its wizard with Escape and Yes,
// then leaves the home as it found it.
TEST(OneProgramPerBook, ASecondStartIsToldAndEndsWritingNothingAndTheFirstLeavesTheHomeAsFound)
{
    const Home home;
    const QStringList before = listing(home.root());
    ProgramRun first(home.root(), home.talk.path(), "first", "Wait " + home.go().toUtf8() + "\nEscape\nYes\n");
    ASSERT_TRUE(first.painted()) << first.program.errors().toStdString();
    ASSERT_TRUE(QFile::exists(home.lock()));
    const QMap<QString, QByteArray> held = contents(home.root());

    ProgramRun second(home.root(), home.talk.path(), "second", "OK\n");
    ASSERT_TRUE(second.ended());
    EXPECT_NE(second.program.exitCode(), 0);
    EXPECT_EQ(second.boxes(), QStringList{already_running});
    EXPECT_EQ(contents(home.root()), held);

    home.say_go();
    ASSERT_TRUE(first.ended());
    EXPECT_EQ(first.program.exitCode(), 0) << first.program.errors().toStdString();
    EXPECT_EQ(first.boxes(), QStringList{"question|Simple Setup Wizard|Quit Gavelry?"});
    EXPECT_EQ(listing(home.root()), before);
}

namespace {

// A first start whose wizard is saved, closed at once: the home then holds a
// book with its account.
void save_first_run(const Home& home)
{
    ProgramRun first(home.root(), home.talk.path(), "first",
                     "Type harrogate_finds\tlisa.ramsden@example.co.uk\tLisa Ramsden\t14 Baxtergate, Whitby YO21 1BW\t"
                     "Whitby, North Yorkshire\tKind regards, Lisa\nOK\nNo\nNo\n",
                     "close");
    ASSERT_TRUE(first.ended());
    ASSERT_TRUE(first.boxes().contains(
        "information|Simple Setup Wizard Complete|Simple Setup Wizard is complete\\nMore advanced setup options can "
        "be changed on the Setup Screen"))
        << first.boxes().join('\n').toStdString();
}

}

// A first start whose wizard was saved and that was then closed keeps its
// book; a second start after it finds the book with its account, asks no
// setup, is not told that another one runs, and leaves the book whole.
TEST(OneProgramPerBook, AStartAfterTheFirstSavedItsWizardAndEndedLeavesItsBookWhole)
{
    const Home home;
    save_first_run(home);
    ASSERT_TRUE(QFile::exists(home.book()));
    EXPECT_FALSE(QFile::exists(home.lock()));

    ProgramRun second(home.root(), home.talk.path(), "second", "No\nNo\n", "close");
    ASSERT_TRUE(second.ended());
    EXPECT_FALSE(second.boxes().contains(already_running));
    for (const QString& box : second.boxes())
        EXPECT_FALSE(box.contains("Simple Setup Wizard")) << box.toStdString();
    ASSERT_TRUE(QFile::exists(home.book()));
    db::Database book = db::Database::open_existing(home.book());
    EXPECT_EQ(book.scalar("PRAGMA integrity_check").toString(), "ok");
    EXPECT_EQ(book.scalar("SELECT count(*) FROM setup WHERE Userid = 'harrogate_finds'").toInt(), 1);
    EXPECT_FALSE(QFile::exists(home.lock()));
}

// A first start killed while its wizard shows leaves its lock file behind:
// the next start takes it over, shows its own wizard over the book it finds,
// and, left with Escape and Yes, keeps that book (it did not make it) and
// gives the lock back.
TEST(OneProgramPerBook, ALockLeftByAKilledStartIsTakenOver)
{
    const Home home;
    {
        ProgramRun first(home.root(), home.talk.path(), "first", "Wait " + home.go().toUtf8() + "\nEscape\nYes\n");
        ASSERT_TRUE(first.painted());
        first.program.kill();
        first.program.waitForFinished(10000);
    }
    ASSERT_TRUE(QFile::exists(home.lock()));
    const QStringList left = listing(home.root());

    ProgramRun second(home.root(), home.talk.path(), "second", "Escape\nYes\n");
    ASSERT_TRUE(second.ended());
    EXPECT_EQ(second.program.exitCode(), 0);
    EXPECT_EQ(second.boxes(), QStringList{"question|Simple Setup Wizard|Quit Gavelry?"});
    QStringList expected = left;
    expected.removeAll(".local/share/gavelry/lv.mdb.lock");
    // The killed start's log was taken into the book when the second one closed it.
    expected.removeAll(".local/share/gavelry/lv.mdb-wal");
    expected.removeAll(".local/share/gavelry/lv.mdb-shm");
    EXPECT_EQ(listing(home.root()), expected);
    EXPECT_EQ(db::Database::open_existing(home.book()).scalar("PRAGMA integrity_check").toString(), "ok");
}

namespace {

// A second home whose settings name `folder` as the book's.
void name_book_folder(const Home& other, const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(other.root() + "/.config"));
    QFile ini(other.root() + "/.config/Gavelry.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Database]\nPath=" + folder.toUtf8() + "\n");
}

}

// The book is the file, whatever its name: a second home whose settings name
// a hard link to the book in a folder of its own is told, while the first
// program runs, that Gavelry runs with this book, and ends, writing nothing
// in its home (no lock file, no log, no wizard's book).
TEST(OneProgramPerBook, AStartThroughAHardLinkToTheBookIsToldAndEndsWritingNothing)
{
    const Home home;
    save_first_run(home);
    const Home other;
    const QString folder = other.root() + "/Auctions 2026";
    ASSERT_NO_FATAL_FAILURE(name_book_folder(other, folder));
    ASSERT_EQ(::link(QFile::encodeName(home.book()).constData(), QFile::encodeName(folder + "/lv.mdb").constData()), 0);

    ProgramRun first(home.root(), home.talk.path(), "running", "");
    ASSERT_TRUE(first.painted()) << first.program.errors().toStdString();
    const QStringList before = listing(other.root());
    const QByteArray settings = bytes_of(other.root() + "/.config/Gavelry.ini");

    ProgramRun second(other.root(), other.talk.path(), "second", "OK\n");
    ASSERT_TRUE(second.ended());
    EXPECT_NE(second.program.exitCode(), 0);
    EXPECT_EQ(second.boxes(), QStringList{already_running});
    EXPECT_EQ(listing(other.root()), before);
    EXPECT_EQ(bytes_of(other.root() + "/.config/Gavelry.ini"), settings);
    EXPECT_EQ(first.program.state(), QProcess::Running) << "the first program runs on";
}

namespace {

// The program started in a mount namespace of its own, where `source` is
// bound over `target` (a folder over a folder, a file over a file); as root
// the namespace needs no user namespace of its own.
QStringList through_bind_mount(const QString& source, const QString& target)
{
    QStringList launcher{QStandardPaths::findExecutable("unshare"), "--mount"};
    if (::geteuid() != 0)
        launcher << "--map-root-user";
    return launcher << "sh" << "-c" << R"(mount --bind "$1" "$2" && exec "$3")" << "sh" << source << target;
}

// Why this machine lets no test bind a folder in a mount namespace of its
// own (no unshare, namespaces or mounts forbidden); empty when it does.
QString bind_mount_refused()
{
    if (QStandardPaths::findExecutable("unshare").isEmpty())
        return "unshare is not installed";
    QTemporaryDir dir;
    if (!QDir().mkpath(dir.path() + "/from") || !QDir().mkpath(dir.path() + "/to"))
        return "no folders to try it on";
    QStringList launcher = through_bind_mount(dir.path() + "/from", dir.path() + "/to");
    QProcess probe;
    probe.start(launcher.takeFirst(), launcher << "true");
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QString::fromLocal8Bit(probe.readAllStandardError()).trimmed();
    return {};
}

}

// A bind mount is one more name of the book: a second home whose settings
// name a folder where the book's folder, or the book file alone, is bound
// (in a mount namespace of the second program's own) is told, while the
// first program runs, that Gavelry runs with this book, and ends, writing
// nothing in either home. Bound alone, the file has no lock file beside it
// that the first program made: only the lock on the book file meets it.
TEST(OneProgramPerBook, AStartThroughABindMountOfTheBookIsToldAndEndsWritingNothing)
{
    if (const QString why = bind_mount_refused(); !why.isEmpty())
        GTEST_SKIP() << "this machine lets no process bind a folder in a mount namespace of its own: " << why.toStdString();
    struct Bound {
        const char* what;
        bool file_alone;
    };
    for (const Bound bound : {Bound{"the book's folder", false}, Bound{"the book file alone", true}}) {
        SCOPED_TRACE(bound.what);
        const Home home;
        save_first_run(home);
        const Home other;
        const QString folder = other.root() + "/Auctions 2026";
        ASSERT_NO_FATAL_FAILURE(name_book_folder(other, folder));
        QString source = QFileInfo(home.book()).path();
        QString target = folder;
        if (bound.file_alone) {
            source = home.book();
            target = folder + "/lv.mdb";
            // What the book is bound over: an empty file of the same name.
            ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
        }

        ProgramRun first(home.root(), home.talk.path(), "running", "");
        ASSERT_TRUE(first.painted()) << first.program.errors().toStdString();
        const QString book_folder = QFileInfo(home.book()).path();
        const QStringList in_book_folder = listing(book_folder);
        const QByteArray lock = bytes_of(home.lock());
        const QMap<QString, QByteArray> before = contents(other.root());

        ProgramRun second(other.root(), other.talk.path(), "second", "OK\n", "1", through_bind_mount(source, target));
        ASSERT_TRUE(second.ended());
        EXPECT_NE(second.program.exitCode(), 0) << second.program.errors().toStdString();
        EXPECT_EQ(second.boxes(), QStringList{already_running}) << second.program.errors().toStdString();
        EXPECT_EQ(contents(other.root()), before);
        EXPECT_EQ(listing(book_folder), in_book_folder);
        EXPECT_EQ(bytes_of(home.lock()), lock) << "the first program's lock file";
        EXPECT_EQ(first.program.state(), QProcess::Running) << "the first program runs on";
    }
}

// A lock file's place that no program can take (a folder of that name, a
// link to a file that is not there) keeps the start off the book, and the
// box says that cause, naming the file as the guide names it, never that
// another Gavelry runs; the start ends writing nothing.
TEST(OneProgramPerBook, ALockFileThatIsAFolderOrADanglingLinkIsToldByItsCause)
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
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.what);
        const Home home;
        save_first_run(home);
        ASSERT_TRUE(place.make(home.lock()));
        const QMap<QString, QByteArray> before = contents(home.root());

        ProgramRun run(home.root(), home.talk.path(), "start", "OK\n");
        ASSERT_TRUE(run.ended());
        EXPECT_NE(run.program.exitCode(), 0);
        EXPECT_EQ(run.boxes(),
                  QStringList{QStringLiteral("warning|Gavelry|Gavelry cannot take the lock file "
                                             "~/.local/share/gavelry/lv.mdb.lock, which keeps a second Gavelry off the "
                                             "book: %1.\\nRemove it or make it a file you may write, then start Gavelry "
                                             "again.")
                                  .arg(QLatin1String(place.cause))});
        EXPECT_EQ(contents(home.root()), before);
    }
}
