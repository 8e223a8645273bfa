/*
 * Defers a reported outcome until the outermost run ends, tracked by a nesting counter; each
 * report replaces the pending one, and show() empties it before showing status and box.
 */
#include "core/command_outcome.h"

#include "core/status_bar.h"

#include <QScopeGuard>

namespace gavelry::core {

void CommandOutcome::report(Outcome outcome)
{
    pending_ = std::move(outcome);
    if (running_ == 0)
        show();
}

void CommandOutcome::run(const std::function<void()>& command)
{
    ++running_;
    // The guard shows the outcome even when the command throws.
    const auto ended = qScopeGuard([this] {
        if (--running_ == 0)
            show();
    });
    command();
}

void CommandOutcome::show()
{
    if (!pending_)
        return;
    const Outcome outcome = std::move(*pending_);
    pending_.reset();
    if (!outcome.status.isEmpty())
        status_bar_.show_status(outcome.status);
    if (!outcome.box.isEmpty())
        prompter_.message(outcome.icon, Prompter::title_or_default(outcome.title), outcome.box, PromptButtons::Ok);
}

}
