#pragma once

#include "core/long_work.h"
#include "core/prompter.h"

#include <QElapsedTimer>
#include <QString>
#include <deque>
#include <functional>
#include <vector>

namespace gavelry::test {

// Records every box and answers from a queue; with the queue empty it
// answers OK / Yes (or the default button, see answer_as_return) and an
// input box with its default text. Long work turns the event loop as
// without a work window, and what it showed is recorded.
class ScriptedPrompter final : public core::Prompter, public core::WorkWindow {
public:
    struct Shown {
        core::PromptIcon icon;
        QString title;
        QString text;
        core::PromptButtons buttons;
    };

    core::PromptAnswer message(core::PromptIcon icon, const QString& title, const QString& text, core::PromptButtons buttons) override
    {
        shown.push_back({icon, title, text, buttons});
        if (on_message)
            on_message();
        if (!answers.empty()) {
            const auto a = answers.front();
            answers.pop_front();
            return a;
        }
        if (buttons == core::PromptButtons::YesNoDefaultNo)
            return answer_as_return ? core::PromptAnswer::No : core::PromptAnswer::Yes;
        return buttons == core::PromptButtons::YesNo || buttons == core::PromptButtons::YesNoCancel ? core::PromptAnswer::Yes
                                                                                                     : core::PromptAnswer::Ok;
    }

    std::optional<QString> input(const QString& title, const QString& prompt, const QString& default_text) override
    {
        shown.push_back({core::PromptIcon::None, title, prompt, core::PromptButtons::OkCancel});
        if (!inputs.empty()) {
            const QString a = inputs.front();
            inputs.pop_front();
            if (a.isNull())
                return std::nullopt;
            return a;
        }
        return default_text;
    }

    // One long work: what it said at the start, and each look at its progress
    // with the milliseconds since the start.
    struct Work {
        QString title;
        QString text;
        std::vector<std::pair<core::WorkShown, qint64>> seen;
        // Whether its window's close box could stop it.
        bool stoppable = false;
    };

    void show_work(const QString& title, const QString& text, const std::function<core::WorkShown()>& poll,
                   const core::StopWork& stop) override
    {
        worked.push_back({title, text, {}, bool(stop)});
        // Closed at once, as the seller closes its window.
        if (close_work_window && stop)
            stop();
        const std::size_t at = worked.size() - 1;
        QElapsedTimer since;
        since.start();
        const auto seen = [&] {
            const core::WorkShown w = poll();
            worked[at].seen.emplace_back(w, since.elapsed());
            if (on_work)
                on_work(w);
            return w;
        };
        if (work_window)
            work_window->show_work(title, text, seen, stop);
        else
            core::turn_until_ended(seen);
    }

    std::vector<Shown> shown;
    std::vector<Work> worked;
    // Shows long work in its window (the program's progress box) when set.
    core::WorkWindow* work_window = nullptr;
    // The window of long work is closed as it opens.
    bool close_work_window = false;
    // Runs at each look at long work's progress.
    std::function<void(const core::WorkShown&)> on_work;
    // Runs as each message box shows, to look at the window behind it.
    std::function<void()> on_message;
    std::deque<core::PromptAnswer> answers;
    // With the queue empty, a question is answered as Return answers the
    // real box: its default button (No where the question says so).
    bool answer_as_return = false;
    // A null QString answers Cancel.
    std::deque<QString> inputs;
};

}
