#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

const QString backup_question = QStringLiteral("Do you want to backup the database now?");

}

// Quit on the built program, its backup question answered No with Escape:
// the main window leaves the screen at once, not after the seconds the end
// itself takes (the browser's engine, the book's last write), and the
// program ends with 0. Under openbox its Alt+F4, else the close a window
// manager would send.
TEST(QuitOnTheDisplay, TheWindowLeavesTheScreenBeforeTheProgramEnds)
{
    if (!test::display_tools_found() || QStandardPaths::findExecutable("xwininfo").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool and xwininfo run this test";
    const bool managed = !QStandardPaths::findExecutable("openbox").isEmpty();
    if (!managed && !test::close_requests_built())
        GTEST_SKIP() << "neither openbox nor Xlib's close request is here";
    test::OwnDisplay display(managed ? test::OwnDisplay::Manager::openbox : test::OwnDisplay::Manager::none);
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    const test::ProgramHome made = test::seller_program_home(home.path(), QStringLiteral("catskill_curios"));
    // The backup due a month ago: Quit asks its one question.
    core::SettingsStore(made.settings).set_date(core::setting::backupdate, QDate::currentDate().addDays(-30));
    test::ProgramOnDisplay program(display.name(), made.env, home.path() + "/prompts.log");
    ASSERT_TRUE(program.window_up()) << program.errors();
    ASSERT_TRUE(program.window_mapped());

    if (managed)
        program.keys({"alt+F4"});
    else
        ASSERT_TRUE(test::ask_window_to_close(display.name(), program.window()));
    ASSERT_TRUE(program.boxes_reach(1)) << program.errors();
    ASSERT_TRUE(program.boxes().last().contains(backup_question)) << program.errors();
    QStringList box;
    const QDeadlineTimer shown(20000);
    while ((box = program.other_windows()).isEmpty() && program.alive() && !shown.hasExpired())
        QTest::qWait(100);
    ASSERT_EQ(box.size(), 1) << program.errors();
    program.xdotool({"windowactivate", "--sync", box.first()});
    program.xdotool({"windowfocus", "--sync", box.first()});
    QTest::qWait(400);
    ASSERT_TRUE(program.window_mapped()) << "off the screen before the question was answered";

    program.xdotool({"key", "Escape"});
    QElapsedTimer since;
    since.start();
    qint64 left_ms = -1;
    bool off_while_running = false;
    const QDeadlineTimer deadline(60000);
    while (program.alive() && !deadline.hasExpired()) {
        const bool mapped = program.window_mapped();
        if (!mapped && left_ms < 0)
            left_ms = since.elapsed();
        // Seen off the screen with the program still at its end.
        if (!mapped && program.alive())
            off_while_running = true;
        QTest::qWait(20);
    }
    const qint64 ended_ms = since.elapsed();
    RecordProperty("left_screen_ms", int(left_ms));
    RecordProperty("ended_ms", int(ended_ms));
    ASSERT_TRUE(program.ends_within(5000)) << program.errors();
    EXPECT_EQ(program.exit_code(), 0) << program.errors();
    EXPECT_EQ(program.boxes().size(), 1) << program.errors();
    // A generous bound: a hidden window leaves within a turn of the display.
    ASSERT_GE(left_ms, 0) << "the window stayed on the screen until the program ended, " << ended_ms << " ms";
    EXPECT_LT(left_ms, 5000);
    // An end long enough to be seen must be seen with the window gone.
    if (ended_ms > 1000) {
        EXPECT_TRUE(off_while_running) << "left " << left_ms << " ms, ended " << ended_ms << " ms after the answer";
    }
}
