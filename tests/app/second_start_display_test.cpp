#include "support/program_home.h"
#include "support/program_on_display.h"

#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// The windows openbox manages, bottom to top.
QStringList stacking(const QString& display)
{
    QProcess look;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    look.setProcessEnvironment(env);
    look.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    look.waitForFinished(10000);
    // "_NET_CLIENT_LIST_STACKING(WINDOW): window id # 0x400007, 0x600004"
    const QString out = QString::fromLatin1(look.readAllStandardOutput());
    QStringList ids;
    for (const QString& id : out.mid(out.indexOf('#') + 1).split(',', Qt::SkipEmptyParts))
        ids << QString::number(id.trimmed().toULong(nullptr, 16));
    return ids;
}

}

// Under a window manager that keeps a new window from taking the keyboard
// from the one in use, a second start's "already running" box shows over
// the running program's window, not behind it where it would wait unseen;
// Return answers it and that start ends.
TEST(SecondStartOnTheDisplay, ItsBoxShowsOverTheRunningWindow)
{
    if (!test::display_tools_found() || QStandardPaths::findExecutable("openbox").isEmpty() ||
        QStandardPaths::findExecutable("xprop").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, openbox and xprop run this test";
    test::OwnDisplay display(test::OwnDisplay::Manager::openbox);
    ASSERT_FALSE(display.name().isEmpty()) << display.failure();
    QTemporaryDir home;
    const test::ProgramHome made = test::seller_program_home(home.path(), QStringLiteral("catskill_curios"));
    test::ProgramOnDisplay first(display.name(), made.env, home.path() + "/first.log");
    ASSERT_TRUE(first.window_up()) << first.errors();

    test::ProgramOnDisplay second(display.name(), made.env, home.path() + "/second.log");
    const QString already = QStringLiteral("warning|Gavelry|Gavelry is already running with this book.");
    QStringList shown;
    const QDeadlineTimer deadline(60000);
    while ((shown.isEmpty() || second.boxes() != QStringList{already}) && second.alive() && !deadline.hasExpired()) {
        // Still at work in the first window (a click on the list's empty part) while the second starts.
        first.xdotool({"mousemove", "--window", first.window(), "700", "600", "click", "1"});
        QTest::qWait(100);
        shown = second.other_windows();
    }
    ASSERT_EQ(second.boxes(), QStringList{already}) << second.errors();
    ASSERT_EQ(shown.size(), 1) << second.errors();
    // Mapped and stacked by the window manager a moment after it is shown.
    QTest::qWait(1000);
    const QStringList order = stacking(display.name());
    ASSERT_TRUE(order.contains(shown.first())) << order.join(' ').toStdString();
    EXPECT_EQ(order.last(), shown.first()) << "the box is behind another window: " << order.join(' ').toStdString();

    second.xdotool({"windowactivate", "--sync", shown.first()});
    second.keys({"Return"});
    ASSERT_TRUE(second.ends_within(20000)) << second.errors();
    EXPECT_EQ(second.exit_code(), 1);
    EXPECT_TRUE(first.alive());
}
