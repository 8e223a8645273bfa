/*
 * Runs this test program again as a child on a single test, with the child variable set.
 * run_child_until() reads the child's merged output and kills it once its mark appears.
 * rerun_alone() instead waits for the current test to end in its own process.
 */
#include "support/killed_child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <cstdio>

namespace gavelry::test {

namespace {

// The parent's environment is inherited, with `extra` laid over it and then the task variable, so
// the task wins over a same-named entry in extra.
void start_child(QProcess& child, const QString& test, const QString& task, const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(QString::fromLatin1(child_variable), task);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
}

}

QString child_task()
{
    return qEnvironmentVariable(child_variable);
}

KilledChild run_child_until(const QString& test, const QString& task, const QProcessEnvironment& extra, const QByteArray& mark)
{
    QProcess child;
    start_child(child, test, task, extra);
    KilledChild result;
    // A child that does not start within a minute gives pid 0, killed false and no output.
    if (!child.waitForStarted(60000))
        return result;
    result.pid = child.processId();
    const QDeadlineTimer deadline(120000);
    // Reads in 100 ms slices and accumulates the output, since the mark may be split across reads.
    // Stops at the mark, at the child's own end, or after two minutes.
    while (!result.output.contains(mark) && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        result.output += child.readAll();
    }
    if (result.output.contains(mark) && child.state() == QProcess::Running) {
        child.kill();
        result.killed = true;
    }
    child.waitForFinished(30000);
    result.output += child.readAll();
    // killed holds only if the process really died by the signal; a child that exited on its own
    // after the mark was seen counts as not killed.
    result.killed = result.killed && child.exitStatus() == QProcess::CrashExit;
    return result;
}

void tell_parent(const QByteArray& mark)
{
    // Written through stdio and flushed so the mark reaches the pipe at once.
    std::fwrite(mark.constData(), 1, size_t(mark.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ChildRun rerun_alone(const QString& task)
{
    const ::testing::TestInfo& self = *::testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    start_child(child, QStringLiteral("%1.%2").arg(QLatin1String(self.test_suite_name()), QLatin1String(self.name())), task, {});
    ChildRun result;
    const bool ended = child.waitForFinished(240000);
    if (!ended) {
        child.kill();
        child.waitForFinished(10000);
    }
    result.output = child.readAll();
    // Needs exit code 0 and gtest's summary of exactly one passed test, so a filter that matches
    // nothing does not pass.
    result.passed = ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
                    result.output.contains("[  PASSED  ] 1 test.");
    return result;
}

}
