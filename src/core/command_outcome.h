#pragma once

#include "core/prompter.h"

#include <QString>
#include <functional>
#include <optional>

namespace gavelry::core {

class StatusBar;

// What a command did and what it did not (a letter sent whose status could
// not be written is both).
struct Outcome {
    // The status bar's text once the command has ended.
    QString status;
    // Shown in a box as well when not empty.
    QString box;
    QString title;
    PromptIcon icon = PromptIcon::Critical;
};

// A command says how it ended here instead of writing to the status bar
// before it moves the page; the command start shows it once the command has
// ended and the window has settled, so no page refresh writes over it.
class CommandOutcome {
public:
    CommandOutcome(Prompter& prompter, StatusBar& status_bar) : prompter_(prompter), status_bar_(status_bar) {}
    CommandOutcome(const CommandOutcome&) = delete;
    CommandOutcome& operator=(const CommandOutcome&) = delete;

    // Kept until the command ends (the last said is shown); outside any
    // command it is shown at once.
    void report(Outcome outcome);

    // Runs `command`; when the outermost command ends, what it reported is
    // shown, however it ended.
    void run(const std::function<void()>& command);

private:
    void show();

    Prompter& prompter_;
    StatusBar& status_bar_;
    int running_ = 0;
    std::optional<Outcome> pending_;
};

}
