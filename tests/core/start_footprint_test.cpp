#include "core/program_start.h"
#include "core/start_footprint.h"
#include "platform/db/book_lock.h"
#include "support/home_files.h"
#include "support/scripted_prompter.h"
#include "support/temp_book.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

using gavelry::test::bytes_of;
using gavelry::test::listing;

void write_file(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Home {
    QString root;
    QString ini() const { return root + QStringLiteral("/.config/Gavelry.ini"); }
    QString data() const { return root + QStringLiteral("/.local/share/gavelry"); }
    QString book() const { return data() + QStringLiteral("/lv.mdb"); }
};

struct FootprintCase {
    const char* name;
    // The home as the start finds it.
    std::function<void(const Home&)> arrange;
    // The start writes a setting before the wizard is left.
    bool writes_setting;
    // Whatever else lands in the home while the program runs.
    std::function<void(const Home&)> meanwhile;
    // The first wizard is left with "Quit Gavelry?" → Yes.
    bool quits;
    // What is there after the end that was not there before.
    QStringList added;
};

void PrintTo(const FootprintCase& c, std::ostream* os) { *os << c.name; }

class StartFootprint : public ::testing::TestWithParam<FootprintCase> {};

}

// A first start the user quits from the setup wizard leaves the home as it
// found it: the book it made, its side files, a settings file it created and
// the folders it made for them go; what was there before stays byte for byte.
TEST_P(StartFootprint, AFirstStartLeftFromTheWizardLeavesTheHomeAsItFoundIt)
{
    const FootprintCase& c = GetParam();
    QTemporaryDir dir;
    const Home home{dir.path()};
    if (c.arrange)
        c.arrange(home);
    const QStringList before = listing(home.root);
    const QByteArray ini_before = bytes_of(home.ini());
    {
        // As the program's start orders them: what notes outlives what it notes.
        core::StartFootprint made;
        made.note_file(home.ini());
        core::SettingsStore settings(home.ini());
        test::ScriptedPrompter prompter;
        core::FixedClock clock(QDateTime(QDate(2026, 12, 15), QTime(9, 30)));
        core::MemoryStatusBar status;
        {
            const auto ctx = core::program_start(settings, prompter, clock, status, home.data(), &made);
            ASSERT_NE(ctx, nullptr) << (prompter.shown.empty() ? std::string() : prompter.shown[0].text.toStdString());
            // The book is in use: its side files are there.
            ctx->db_main.execute(QStringLiteral("UPDATE setup SET Userid = Userid"));
            if (c.writes_setting)
                settings.set(QStringLiteral("Screen"), QStringLiteral("Width"), QStringLiteral("11445"));
            if (c.meanwhile)
                c.meanwhile(home);
        }
        if (c.quits)
            made.remove_at_end();
    }
    QStringList expected = before + c.added;
    expected.sort();
    EXPECT_EQ(listing(home.root), expected);
    if (!ini_before.isEmpty()) {
        EXPECT_EQ(bytes_of(home.ini()), ini_before);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Homes, StartFootprint,
    ::testing::Values(
        FootprintCase{"FreshHome", nullptr, true, nullptr, true, {}},
        FootprintCase{"FreshHomeWithAnAccountSaved",
                      nullptr,
                      true,
                      nullptr,
                      false,
                      {".config/", ".config/Gavelry.ini", ".local/", ".local/share/", ".local/share/gavelry/",
                       ".local/share/gavelry/lv.mdb"}},
        FootprintCase{"TheUsersIniNamesABookPathWithNoBook",
                      [](const Home& home) {
                          write_file(home.ini(), "[Database]\nPath=" + home.root.toUtf8()
                                                     + "/Auctions 2026\n\n[Screen]\nWidth=14000\nHeight=9500\n");
                          QDir().mkpath(home.root + "/Auctions 2026");
                      },
                      false,
                      nullptr,
                      true,
                      {}},
        FootprintCase{"ABookFoundInTheDataFolder",
                      [](const Home& home) {
                          QDir().mkpath(home.data());
                          test::create_book(home.book());
                          write_file(home.data() + "/lv_backup_2026-11-30.mdb", "backup");
                      },
                      false,
                      nullptr,
                      true,
                      {}},
        FootprintCase{"AFileLeftInTheNewDataFolder",
                      nullptr,
                      false,
                      [](const Home& home) { write_file(home.data() + "/logfile.txt", "GeteBayOfficialTime\n"); },
                      true,
                      {".local/", ".local/share/", ".local/share/gavelry/", ".local/share/gavelry/logfile.txt"}},
        // Another program's copy put in place of the book the start made
        // (a restored backup) is not what the start made: it stays.
        FootprintCase{"ABookPutInPlaceOfTheOneMade",
                      nullptr,
                      false,
                      [](const Home& home) {
                          const QString restored = home.root + "/lv restored.mdb";
                          test::create_book(restored);
                          QFile::remove(home.book());
                          QFile::rename(restored, home.book());
                      },
                      true,
                      {".local/", ".local/share/", ".local/share/gavelry/", ".local/share/gavelry/lv.mdb"}}),
    [](const ::testing::TestParamInfo<FootprintCase>& info) { return std::string(info.param.name); });

// The removal runs only while the book's lock is held: a start that could
// not take it (another running program has the book) removes nothing, not
// even a file that was not there when it started. With the lock, the files
// go, the lock is given back, and then the folders made for them go too (the
// lock file lay in one of them).
TEST(StartFootprintLock, RemovesOnlyWhileItHoldsTheBooksLock)
{
    for (const bool held_elsewhere : {false, true}) {
        SCOPED_TRACE(held_elsewhere ? "held by another program" : "held by this start");
        QTemporaryDir dir;
        const Home home{dir.path()};
        db::BookLock lock;
        db::BookLock other;
        {
            core::StartFootprint made(&lock);
            made.note_file(home.ini());
            made.note_book(home.book());
            QDir().mkpath(home.data());
            if (held_elsewhere) {
                ASSERT_EQ(other.take(home.book()), db::BookLock::Outcome::taken);
            }
            ASSERT_EQ(lock.take(home.book()),
                      held_elsewhere ? db::BookLock::Outcome::held_elsewhere : db::BookLock::Outcome::taken);
            write_file(home.ini(), "[Database]\nBackupevery=0\n");
            test::create_book(home.book());
            made.made_now(home.book());
            made.remove_at_end();
        }
        other.release();
        EXPECT_FALSE(lock.held());
        if (held_elsewhere) {
            EXPECT_TRUE(QFile::exists(home.ini()));
            EXPECT_TRUE(QFile::exists(home.book()));
        } else {
            EXPECT_EQ(listing(home.root), QStringList());
        }
    }
}
