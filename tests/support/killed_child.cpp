#include "support/killed_child.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <cstdio>

namespace gavelry::test {

QString child_task()
{
    return qEnvironmentVariable(child_variable);
}

KilledChild run_child_until(const QString& test, const QString& task, const QProcessEnvironment& extra, const QByteArray& mark)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(extra);
    env.insert(QString::fromLatin1(child_variable), task);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + test});
    KilledChild result;
    if (!child.waitForStarted(60000))
        return result;
    result.pid = child.processId();
    const QDeadlineTimer deadline(120000);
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
    result.killed = result.killed && child.exitStatus() == QProcess::CrashExit;
    return result;
}

void tell_parent(const QByteArray& mark)
{
    std::fwrite(mark.constData(), 1, size_t(mark.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}
