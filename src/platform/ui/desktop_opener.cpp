/*
 * Looks up the opener program on PATH and runs it through /bin/sh with watch_script, passing the
 * opener and the file as $1 and $2. The script polls 25 times, 0.2 s apart. An opener that exits
 * within about five seconds passes on its status; one still running by then counts as success.
 * failed runs when no opener is found, when the shell cannot start, or when it ends abnormally or
 * nonzero.
 */
#include "platform/ui/desktop_opener.h"

#include <QProcess>
#include <QStandardPaths>

namespace gavelry::ui {

namespace {

// $1 the opener, $2 the file: the opener's exit status when it ends within
// five seconds, else 0 with the opener left running.
constexpr const char* watch_script =
    "\"$1\" \"$2\" >/dev/null 2>&1 </dev/null & opener=$!\n"
    "for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25; do\n"
    "  kill -0 \"$opener\" 2>/dev/null || { wait \"$opener\"; exit $?; }\n"
    "  sleep 0.2\n"
    "done\n"
    "exit 0\n";

}

DesktopOpener::DesktopOpener(QString opener, QObject* parent) : QObject(parent), opener_(std::move(opener)) {}

void DesktopOpener::open(const QString& path, std::function<void()> failed)
{
    const QString program = QStandardPaths::findExecutable(opener_);
    if (program.isEmpty()) {
        failed();
        return;
    }
    // The shell is parented to this opener, and each way it ends schedules its deletion.
    auto* shell = new QProcess(this);
    shell->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(shell, &QProcess::errorOccurred, this, [shell, failed](QProcess::ProcessError error) {
        // Other errors, such as a crash, are followed by finished, which reports them; handling
        // them here too would call failed twice.
        if (error != QProcess::FailedToStart)
            return;
        shell->deleteLater();
        failed();
    });
    connect(shell, &QProcess::finished, this, [shell, failed](int code, QProcess::ExitStatus status) {
        shell->deleteLater();
        if (status != QProcess::NormalExit || code != 0)
            failed();
    });
    // The extra "sh" becomes $0, so program and path land in $1 and $2 as whole arguments; spaces
    // or shell characters in the path are never read as script.
    shell->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromLatin1(watch_script), QStringLiteral("sh"), program, path});
}

}
