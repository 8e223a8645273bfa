#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace gavelry::test {

// A built program of this project: "gavelry", "gavelry-convert".
inline QString built_program(const char* name = "gavelry")
{
    return QStringLiteral(GAVELRY_BUILD_DIR "/bin/") + QLatin1String(name);
}

// The program's environment over a fresh home, off screen.
inline QProcessEnvironment fresh_home(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/.config");
    env.insert("XDG_DATA_HOME", home + "/.local/share");
    env.insert("XDG_RUNTIME_DIR", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    return env;
}

// A fresh home whose program logs its message boxes to `log` and answers
// them from `answers`, one button a line ("OK\n", "Escape\nYes\n").
struct AnsweredHome {
    QProcessEnvironment env;
    QString log;
};

inline AnsweredHome answered_home(const QString& home, const QByteArray& answers)
{
    const QString answers_file = home + "/answers.txt";
    QFile f(answers_file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << answers_file.toStdString();
    f.write(answers);
    f.close();
    AnsweredHome answered{fresh_home(home), home + "/prompts.log"};
    answered.env.insert("GAVELRY_PROMPT_LOG", answered.log);
    answered.env.insert("GAVELRY_PROMPT_ANSWERS", answers_file);
    return answered;
}

// The first lines of a sanitizer's report in what a program wrote to its
// standard error; empty where there is none.
std::string sanitizer_report(const QByteArray& errors);

// A program of this build that a test starts (the built program, or one
// started through a launcher). What it writes to its standard error is kept,
// and a sanitizer's report there fails the running test once this goes (the
// program ended first where it still runs): an undefined-behaviour report
// ends the program with status 1 on its standard error, which a test that
// never asks how the program ended would miss.
class BuiltProgram : public QProcess {
public:
    BuiltProgram() = default;
    ~BuiltProgram() override;
    BuiltProgram(const BuiltProgram&) = delete;
    BuiltProgram& operator=(const BuiltProgram&) = delete;

    // All it has written to its standard error so far.
    QByteArray errors();

private:
    // Read through errors() only, so the check sees all of it.
    using QProcess::readAllStandardError;

    QByteArray errors_;
};

// The program run over that home to its end (a minute at most).
struct RunEnd {
    bool ended = false;
    int exit_code = -1;
};

inline RunEnd run_to_end(const AnsweredHome& answered)
{
    BuiltProgram program;
    program.setProcessEnvironment(answered.env);
    program.start(built_program(), {});
    if (!program.waitForFinished(60000))
        return {};
    return {true, program.exitCode()};
}

// The lines of a text file; none when there is no file.
inline QStringList lines_of(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The processor time `pid` has used so far, in clock ticks; -1 once it is gone.
inline long long processor_ticks(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // The fields after the name, which may hold spaces, in brackets.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// What a started program printed (after `out`, read before) until it printed
// `line` or ended, or stopped using the processor for two minutes: a slow
// build on a loaded machine gets there late, a stuck one is given up on.
inline QByteArray output_until(QProcess& program, const QByteArray& line, QByteArray out = {})
{
    if (!program.waitForStarted(60000))
        return out;
    QDeadlineTimer deadline(120000);
    long long ticks = processor_ticks(program.processId());
    while (!out.contains(line) && program.state() == QProcess::Running && !deadline.hasExpired()) {
        program.waitForReadyRead(200);
        out += program.readAllStandardOutput();
        const long long now = processor_ticks(program.processId());
        if (now > ticks + 10) {
            ticks = now;
            deadline.setRemainingTime(120000);
        }
    }
    return out;
}

}
