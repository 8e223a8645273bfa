#include "support/home_files.h"
#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace gavelry;

namespace {

// The seller's way out of the check's window.
enum class WayOut { close_box, escape };

struct WayOutCase {
    const char* name;
    WayOut way;
};

void PrintTo(const WayOutCase& c, std::ostream* os) { *os << c.name; }

class CheckWindowOnTheDisplay : public ::testing::TestWithParam<WayOutCase> {};

}

// Another program is writing the book as Gavelry starts: its journal lies
// beside the book, so every page is checked before the book opens, under
// the check's window, and the check waits for that program's lock. The
// seller closes the window: the program ends there, at once and without a
// box, and leaves the book as it was; the window never comes back.
TEST_P(CheckWindowOnTheDisplay, ClosingItEndsTheStartWithTheBookAsItWas)
{
    if (!test::display_tools_found())
        GTEST_SKIP() << "Xvfb and xdotool run this test";
    if (GetParam().way == WayOut::close_box && !test::close_requests_built())
        GTEST_SKIP() << "this build cannot send a window manager's close";
    test::OwnDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "Xvfb started no display";
    QTemporaryDir home;
    const test::ProgramHome made = test::seller_program_home(home.path(), QStringLiteral("catskill_curios"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(made.book).constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const auto run = [other](const char* sql) { return sqlite3_exec(other, sql, nullptr, nullptr, nullptr); };
    ASSERT_EQ(run("PRAGMA journal_mode = DELETE"), SQLITE_OK);
    const QByteArray before = test::bytes_of(made.book);
    ASSERT_EQ(run("BEGIN EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(run("UPDATE seller SET Title = Title || ' (relisted)'"), SQLITE_OK);

    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    QStringList shown;
    const QDeadlineTimer deadline(60000);
    while (shown.isEmpty() && program.alive() && !deadline.hasExpired()) {
        QTest::qWait(100);
        shown = program.other_windows();
    }
    ASSERT_EQ(shown.size(), 1) << program.errors();
    const QString window = shown.first();
    EXPECT_TRUE(program.xdotool({"getwindowname", window}).startsWith(QLatin1String("Gavelry")));
    if (GetParam().way == WayOut::close_box) {
        ASSERT_TRUE(test::ask_window_to_close(display.name(), window));
    } else {
        program.xdotool({"windowfocus", "--sync", window});
        program.xdotool({"key", "Escape"});
    }
    // Ended while the other program still holds its lock, once the check's
    // opening has given up its wait for it.
    ASSERT_TRUE(program.ends_within(8000)) << program.errors();
    EXPECT_EQ(program.exit_code(), 0);
    EXPECT_TRUE(program.boxes().isEmpty()) << program.boxes().join('\n').toStdString();

    run("ROLLBACK");
    sqlite3_close(other);
    EXPECT_TRUE(test::bytes_of(made.book) == before) << "the book was written";
}

INSTANTIATE_TEST_SUITE_P(WaysOut, CheckWindowOnTheDisplay,
                         ::testing::Values(WayOutCase{"CloseBox", WayOut::close_box}, WayOutCase{"Escape", WayOut::escape}),
                         [](const ::testing::TestParamInfo<WayOutCase>& info) { return std::string(info.param.name); });
