#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>
#include <span>

namespace gavelry::core {
class Prompter;
}

namespace gavelry::mainwindow {

// One step of the main window's load, named as the load names it.
struct LoadStep {
    const char* name;
    std::function<void()> run;
};

// Runs the steps in order. A step that throws is reported ("Error message
// is: " and what failed, titled "Startup Error" unless another title is
// given) and the run goes on with the next step, so one broken piece never
// hides the window or keeps the program from ending. Returns the names of
// the steps that failed.
QStringList run_load_steps(std::span<const LoadStep> steps, core::Prompter& prompter,
                           const QString& title = QStringLiteral("Startup Error"));

// The text of an exception for a box.
QString error_text(const std::exception& e);

// The window's size when none is stored: what its contents ask for (every page
// caption whole), at least the designed size, and never more than the screen offers.
QSize first_start_size(QSize wanted, QSize designed, QSize available);

// Where a window of `size` stored at `stored` opens: there, when its top
// edge (where it is taken to move it) lies on one of the screens' available
// areas; otherwise moved the least way onto the first screen (the primary),
// so a place stored on a screen no longer there never hides the window.
QPoint reachable_position(QPoint stored, QSize size, const QList<QRect>& screens);

}
