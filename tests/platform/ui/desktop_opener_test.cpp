#include "platform/ui/desktop_opener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace gavelry::ui {
namespace {

// An opener program in a scratch folder: the shell lines given, after a note
// of the file it was asked to open.
QString opener(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath(QStringLiteral("opener"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho \"$1\" > \"$0.asked\"\n" + body + "\n");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// The opener's outcome: whether `failed` ran, and whether the file reached it.
struct Outcome {
    bool failed = false;
    QString asked;
};

Outcome open_with(const QString& program, int settle_ms)
{
    DesktopOpener desktop(program);
    Outcome outcome;
    desktop.open(QStringLiteral("/usr/share/gavelry/guide/index.html"), [&outcome] { outcome.failed = true; });
    QElapsedTimer waited;
    waited.start();
    while (!outcome.failed && waited.elapsed() < settle_ms)
        QTest::qWait(50);
    QFile asked(program + QStringLiteral(".asked"));
    if (asked.open(QIODevice::ReadOnly))
        outcome.asked = QString::fromUtf8(asked.readAll()).trimmed();
    return outcome;
}

TEST(DesktopOpener, AFailingOpenerIsToldAndOneThatStartsOrKeepsRunningIsNot)
{
    struct Case {
        const char* name;
        QByteArray body;
        int settle_ms;
        bool failed;
    };
    const std::vector<Case> cases{
        {"no browser: xdg-open's exit status 3", "exit 3", 3000, true},
        {"a browser started and xdg-open returned", "exit 0", 2000, false},
        // As the generic xdg-open does: it waits for the browser it started.
        {"xdg-open still running with the browser", "sleep 30", 7000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const Outcome outcome = open_with(opener(dir, c.body), c.settle_ms);
        EXPECT_EQ(outcome.failed, c.failed);
        EXPECT_EQ(outcome.asked, QStringLiteral("/usr/share/gavelry/guide/index.html"));
    }
}

TEST(DesktopOpener, NoOpenerProgramAtAllIsAFailure)
{
    bool failed = false;
    DesktopOpener(QStringLiteral("gavelry-no-such-opener")).open(QStringLiteral("/tmp/a.html"), [&failed] { failed = true; });
    EXPECT_TRUE(failed);
}

}
}
