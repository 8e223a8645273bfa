#pragma once

#include "support/program_run.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QSize>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

namespace gavelry::test {

// Whether Xvfb and xdotool are there to run the built program on a display.
inline bool display_tools_found()
{
    return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
}

// A display of its own for the built program, ended with the test; with
// openbox managing its windows when asked and installed.
class OwnDisplay {
public:
    enum class Manager { none, openbox };
    explicit OwnDisplay(Manager manager = Manager::none);
    ~OwnDisplay();
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;

    // Empty when no display started (or the window manager asked for did
    // not) within the bound; failure() then says what did not.
    const QString& name() const { return name_; }
    std::string failure() const { return failure_.toStdString(); }
    bool managed() const { return manager_.state() == QProcess::Running; }

    // Another X program on the display (a second client), ended with the
    // test; what it writes is kept for the test to read.
    QProcess& run(const QString& program, const QStringList& arguments);

private:
    // How long the display, and the window manager, may take to come up on a loaded machine.
    static constexpr int start_wait_ms = 120000;
    // Once the display's first key has made the window manager bind its keys afresh.
    void bindings_settle(const QString& display);

    QProcess server_;
    QProcess manager_;
    QTemporaryFile manager_says_;
    std::vector<std::unique_ptr<QProcess>> clients_;
    QString name_;
    QString failure_;
};

// xdotool on `display`; its output.
QString xdotool(const QString& display, const QStringList& arguments);
// Asks `window` to close as a window manager does (WM_DELETE_WINDOW); false
// where it could not.
bool ask_window_to_close(const QString& display, const QString& window);
// Whether this build speaks to X itself (Xlib was found): else it cannot ask.
bool close_requests_built();

// The built program started on a display with `env` (a fresh home's), its
// boxes logged to `log` and shown, never answered from a file.
class ProgramOnDisplay {
public:
    ProgramOnDisplay(const QString& display, QProcessEnvironment env, const QString& log);
    ~ProgramOnDisplay();
    ProgramOnDisplay(const ProgramOnDisplay&) = delete;
    ProgramOnDisplay& operator=(const ProgramOnDisplay&) = delete;

    bool alive() const { return program_.state() == QProcess::Running; }
    // Waits up to `ms` for the program to end by itself; whether it did.
    bool ends_within(int ms);
    int exit_code() const { return program_.exitStatus() == QProcess::NormalExit ? program_.exitCode() : -1; }
    // What the program said, and how it ended, for a failure's message.
    std::string errors();
    QStringList boxes() const { return lines_of(log_); }
    // Waits up to ten seconds for the log to hold `count` boxes.
    bool boxes_reach(int count);
    // Whether the program has said `line` on its standard output (as
    // GAVELRY_FIRST_PAINT_REPORT has it do), waited for while it runs and
    // uses the processor.
    bool says(const QByteArray& line);

    QString xdotool(const QStringList& arguments) const { return test::xdotool(display_, arguments); }
    // The keys pressed on the window that has the keyboard; a moment for them to be handled.
    void keys(const QStringList& keys);
    // The main window, shown at `size` (a small laptop's screen unless
    // told) at the screen's corner with the keyboard; false when it did not
    // show, or the program used no processor time for two minutes before it.
    bool window_up(const QSize& size = {1366, 768});
    const QString& window() const { return window_; }
    // Whether the main window is still mapped on the display (false once it
    // is hidden or gone).
    bool window_mapped() const;
    // Follows the main window where the program made it anew (as it does
    // when a page with a web view first shows); false when none shows.
    bool window_again();
    // The program's windows shown besides the main window (its boxes).
    QStringList other_windows() const;
    void click_at(const QPoint& at);
    void type(const QString& text);
    // What the main window shows in `area`, a pixel a value row by row;
    // empty where this build does not speak to X itself.
    std::vector<unsigned long> pixels(const QRect& area) const;
    // The text the program holds on the display's clipboard (Ctrl+C in a
    // box); empty where this build does not speak to X itself.
    QString copied() const;

private:
    // What the program's threads wait in, its windows and its main thread's
    // stack, after `what` went wrong.
    QString where_it_stands(const QString& what) const;

    QString display_;
    QString log_;
    BuiltProgram program_;
    // What it has said on its standard output so far.
    QByteArray said_;
    QString window_;
    // Where the program stood when its window did not come up, for errors().
    QString stuck_;
};

}
