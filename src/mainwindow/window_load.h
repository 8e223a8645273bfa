#pragma once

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
// is: " and what failed, titled "Startup Error") and the load goes on with
// the next step, so one broken piece never hides the window. Returns the
// names of the steps that failed.
QStringList run_load_steps(std::span<const LoadStep> steps, core::Prompter& prompter);

}
