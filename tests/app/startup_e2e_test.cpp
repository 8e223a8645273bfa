#include "core/settings_store.h"
#include "support/home_files.h"
#include "support/program_run.h"
#include "support/temp_book.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using gavelry::test::answered_home;
using gavelry::test::built_program;
using gavelry::test::fresh_home;

namespace {

using gavelry::test::bytes_of;
using gavelry::test::listing;

// Starts the program over a fresh home with its first paint reported as
// GAVELRY_FIRST_PAINT_REPORT asks (the first-run questions answered with their
// first button); what it printed until it printed `line`, ended or took two minutes.
QByteArray start_until(gavelry::test::BuiltProgram& program, const QString& home, const char* report, const QByteArray& line)
{
    QProcessEnvironment env = fresh_home(home);
    env.insert("GAVELRY_FIRST_PAINT_REPORT", report);
    env.insert("GAVELRY_PROMPT_LOG", home + "/prompts.log");
    program.setProcessEnvironment(env);
    program.start(built_program(), {});
    return gavelry::test::output_until(program, line);
}

}

// Runs the built program the way a person would, with its message boxes
// logged and answered from a file.
TEST(ProgramEndToEnd, StartupErrorIsLoggedAndTheProgramEndsWithoutAWindow)
{
    QTemporaryDir home;
    const QString config = home.path() + "/.config";
    QDir().mkpath(config);
    {
        gavelry::core::SettingsStore settings(config + "/Gavelry.ini");
        settings.set("Database", "Path", home.path() + "/no/such/folder");
    }
    const auto answered = answered_home(home.path(), "OK\n");

    const gavelry::test::RunEnd run = gavelry::test::run_to_end(answered);
    ASSERT_TRUE(run.ended);
    EXPECT_NE(run.exit_code, 0);

    ASSERT_TRUE(QFile::exists(answered.log));
    const QStringList lines = gavelry::test::lines_of(answered.log);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("critical|Startup Error|Error message is: ")) << lines[0].toStdString();
    // Nothing was created where the settings pointed.
    EXPECT_FALSE(QDir(home.path() + "/no").exists());
}

// The libraries only a command needs (a transfer, a scan, a listing page, a
// secret, the browser page, a spreadsheet export) are not mapped when the
// window first paints, nor the image plugins: the start's icons are PNGs.
TEST(ProgramEndToEnd, TheFirstPaintMapsNoLibraryThatOnlyACommandNeeds)
{
    QTemporaryDir home;
    gavelry::test::BuiltProgram program;
    const QByteArray out = start_until(program, home.path(), "1", "first paint\n");
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    program.kill();
    program.waitForFinished(10000);
    ASSERT_TRUE(out.contains("first paint\n")) << program.errors().toStdString();
    for (const char* library : {"libcurl", "libgnutls", "libldap", "libssh2", "libsane", "libusb", "libxslt", "libxml2",
                                "libqt6keychain", "libsecret", "libQt6WebEngineCore", "libQt6Network", "gavelry_keyring",
                                "gavelry_web_engine", "libxlsxwriter", "libminizip", "libcrypto", "libqgif", "libqico",
                                "libqjpeg", "libjpeg"})
        EXPECT_FALSE(mapped.contains(library)) << library;
}

// The web engine, loaded when the browser page is first shown, finds Qt's
// shared OpenGL context in place: Qt says nothing on stderr about an engine
// set up too late.
TEST(ProgramEndToEnd, TheBrowserPageStartsTheWebEngineWithoutQtsWarning)
{
    QTemporaryDir home;
    gavelry::test::BuiltProgram program;
    const QByteArray out = start_until(program, home.path(), "browser", "browser shown\n");
    program.kill();
    program.waitForFinished(10000);
    const QByteArray err = program.errors();
    ASSERT_TRUE(out.contains("browser shown\n")) << err.toStdString();
    for (const char* warning : {"initialized from a plugin", "AA_ShareOpenGLContexts"})
        EXPECT_FALSE(err.contains(warning)) << err.toStdString();
}

namespace {

// The home a start finds, and how its first wizard is left.
struct WizardQuit {
    const char* name;
    // The lines answering the wizard (Escape or its close box) and "Quit Gavelry?".
    const char* answers;
    int questions;
    // The user's own settings file ("" = none); "%1" is the home.
    const char* ini;
    // A book of an earlier start, never set up, in the folder "%1/Auctions 2026".
    bool book_found;
};

}

// The first-run wizard is shown before the program's event loop runs: Yes to
// "Quit Gavelry?" ends the process there, whether the wizard was left with
// Escape or with its close box. The home is then as the start found it: a
// book and a settings file this start made are gone, the user's own stay.
TEST(ProgramEndToEnd, YesToQuitOnTheFirstRunWizardEndsTheProcess)
{
    const char* const custom_ini = "[Database]\nPath=%1/Auctions 2026\n\n[Screen]\nWidth=14000\nHeight=9500\n";
    const WizardQuit cases[] = {
        {"EscapeOnAFreshHome", "Escape\nYes\n", 1, "", false},
        {"CloseBoxOnAFreshHome", "Close\nYes\n", 1, "", false},
        // After No the wizard comes back inside the running event loop.
        {"NoThenYesOnAFreshHome", "Escape\nNo\nClose\nYes\n", 2, "", false},
        {"TheUsersIniNamesAFolderWithNoBook", "Escape\nYes\n", 1, custom_ini, false},
        {"TheUsersIniNamesABookNeverSetUp", "Close\nYes\n", 1, custom_ini, true},
    };
    for (const WizardQuit& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir talk;
        const QString ini = home.path() + "/.config/Gavelry.ini";
        if (*c.ini) {
            QDir().mkpath(home.path() + "/.config");
            QDir().mkpath(home.path() + "/Auctions 2026");
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QString::fromLatin1(c.ini).arg(home.path()).toUtf8());
        }
        if (c.book_found)
            gavelry::test::create_book(home.path() + "/Auctions 2026/lv.mdb");
        const QStringList before = listing(home.path());
        const QByteArray ini_before = bytes_of(ini);

        const QString log = talk.path() + "/prompts.log";
        const QString answers = talk.path() + "/answers.txt";
        QFile a(answers);
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write(c.answers);
        a.close();

        gavelry::test::BuiltProgram program;
        QProcessEnvironment env = fresh_home(home.path());
        env.insert("GAVELRY_PROMPT_LOG", log);
        env.insert("GAVELRY_PROMPT_ANSWERS", answers);
        program.setProcessEnvironment(env);
        program.start(built_program(), {});
        ASSERT_TRUE(program.waitForStarted(60000));
        const QDeadlineTimer asked_by(120000);
        QByteArray logged;
        while (!logged.contains("Quit Gavelry?") && program.state() == QProcess::Running && !asked_by.hasExpired()) {
            program.waitForFinished(100);
            QFile l(log);
            if (l.open(QIODevice::ReadOnly))
                logged = l.readAll();
        }
        ASSERT_TRUE(logged.contains("question|Simple Setup Wizard|Quit Gavelry?")) << logged.toStdString();
        // Ended already while the log was read, or within 5 s of the question.
        const bool ended = program.state() == QProcess::NotRunning || program.waitForFinished(5000);
        if (!ended) {
            program.kill();
            program.waitForFinished(10000);
        }
        ASSERT_TRUE(ended) << "the process runs on after Yes";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << program.errors().toStdString();
        // Only the question was asked: the wizard took its answer itself.
        QFile l(log);
        ASSERT_TRUE(l.open(QIODevice::ReadOnly));
        logged = l.readAll();
        EXPECT_EQ(QString::fromUtf8(logged).split('\n', Qt::SkipEmptyParts).size(), c.questions) << logged.toStdString();

        EXPECT_EQ(listing(home.path()), before);
        EXPECT_EQ(bytes_of(ini), ini_before);
    }
}

namespace {

// Every file under `root` with its bytes, keyed by its relative path.
QMap<QString, QByteArray> contents(const QString& root)
{
    QMap<QString, QByteArray> out;
    for (const QString& entry : listing(root))
        if (!entry.endsWith('/'))
            out.insert(entry, bytes_of(root + '/' + entry));
    return out;
}

// A home the start refuses before any window shows.
struct RefusedStart {
    const char* name;
    // Makes the home's files; "home" is its folder.
    void (*make)(const QString& home);
};

void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

}

// A start that ends with "Startup Error" leaves the home as it found it:
// the settings file and the folders this start made are gone, and whatever
// was there before keeps its bytes.
TEST(ProgramEndToEnd, AStartRefusedBeforeAnyWindowLeavesTheHomeAsFound)
{
    const RefusedStart cases[] = {
        {"TheUsersIniNamesAFolderWhoseBookIsText",
         [](const QString& home) {
             write_file(home + "/.config/Gavelry.ini",
                        QString("[Database]\nPath=%1/Auctions 2026\n\n[Screen]\nWidth=14000\n").arg(home).toUtf8());
             write_file(home + "/Auctions 2026/lv.mdb", "Auctions to list in March: the blue teapot, two lamps.\n");
         }},
        {"AFreshHomeWhoseDataFolderIsAFile",
         [](const QString& home) { write_file(home + "/.local/share/gavelry", "not a folder\n"); }},
        {"AFreshHomeWhoseBookIsOfANewerLayout",
         [](const QString& home) {
             const QString book = home + "/.local/share/gavelry/lv.mdb";
             QDir().mkpath(QFileInfo(book).absolutePath());
             gavelry::test::create_book(book);
             QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "newer");
             raw.setDatabaseName(book);
             ASSERT_TRUE(raw.open());
             QSqlQuery(raw).exec("PRAGMA user_version = 99");
             raw.close();
             raw = QSqlDatabase();
             QSqlDatabase::removeDatabase("newer");
         }},
    };
    for (const RefusedStart& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir talk;
        c.make(home.path());
        const QStringList before = listing(home.path());
        const QMap<QString, QByteArray> bytes_before = contents(home.path());

        QFile a(talk.path() + "/answers.txt");
        ASSERT_TRUE(a.open(QIODevice::WriteOnly));
        a.write("OK\n");
        a.close();
        gavelry::test::BuiltProgram program;
        QProcessEnvironment env = fresh_home(home.path());
        env.insert("GAVELRY_PROMPT_LOG", talk.path() + "/prompts.log");
        env.insert("GAVELRY_PROMPT_ANSWERS", a.fileName());
        program.setProcessEnvironment(env);
        program.start(built_program(), {});
        ASSERT_TRUE(program.waitForFinished(60000));
        EXPECT_NE(program.exitCode(), 0);

        const QStringList lines = gavelry::test::lines_of(talk.path() + "/prompts.log");
        ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith("critical|Startup Error|")) << lines[0].toStdString();
        EXPECT_EQ(listing(home.path()), before);
        EXPECT_EQ(contents(home.path()), bytes_before);
    }
}

namespace {

// The starting account as the book holds it, or empty while it holds none.
QStringList stored_account(const QString& book)
{
    QStringList values;
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "wizard_saved");
        raw.setDatabaseName(book);
        raw.setConnectOptions("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=200");
        if (raw.open()) {
            QSqlQuery q(raw);
            if (q.exec("SELECT Userid, UserEmail, name, address, Location, Signiture FROM setup ORDER BY rowid LIMIT 1")
                && q.next() && q.value(0).toString() != "No Userid Set")
                for (int i = 0; i < 6; ++i)
                    values << q.value(i).toString();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase("wizard_saved");
    return values;
}

}

// The first wizard, typed into and left with Escape: "Quit Gavelry?" has No
// as its default, so Return keeps the typing, and the wizard comes back with
// every box as it was typed; Return there saves them all.
TEST(ProgramEndToEnd, ReturnAtQuitGavelryKeepsWhatTheWizardHeld)
{
    QTemporaryDir home;
    const gavelry::test::AnsweredHome answered = answered_home(
        home.path(), "Type:linden_antiques\\tmargarethe.linden@example.de\\tMargarethe Linden\\t"
                     "Hauptstra\xc3\x9f" "e 12\\n80331 M\xc3\xbcnchen\\tM\xc3\xbcnchen, Bayern\\tMargarethe\n"
                     "Escape\nReturn\nSubmit\nOK\n");
    gavelry::test::BuiltProgram program;
    program.setProcessEnvironment(answered.env);
    program.start(built_program(), {});
    ASSERT_TRUE(program.waitForStarted(60000));
    const QString book = home.path() + "/.local/share/gavelry/lv.mdb";
    const QDeadlineTimer saved_by(120000);
    QStringList account;
    while (account.isEmpty() && program.state() == QProcess::Running && !saved_by.hasExpired()) {
        program.waitForFinished(200);
        account = stored_account(book);
    }
    const bool ran_on = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(10000);
    EXPECT_TRUE(ran_on) << "Return at the question ended the program";
    EXPECT_EQ(account, (QStringList{"linden_antiques", "margarethe.linden@example.de", "Margarethe Linden",
                                    QString::fromUtf8("Hauptstra\xc3\x9f" "e 12\n80331 M\xc3\xbcnchen"),
                                    QString::fromUtf8("M\xc3\xbcnchen, Bayern"), "Margarethe"}));
    const QStringList asked = gavelry::test::lines_of(answered.log);
    EXPECT_EQ(asked.count("question|Simple Setup Wizard|Quit Gavelry?"), 1) << asked.join('\n').toStdString();
}
