#pragma once

#include "core/long_work.h"
#include "core/prompter.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace gavelry::core {

// Wraps the real prompter for unattended runs: every box is appended to a log
// file as "icon|title|text", and answers are taken from a file, one a line,
// until they run out; then the real box is shown.
class RecordingPrompter final : public Prompter, public WorkWindow {
public:
    RecordingPrompter(Prompter& inner, QString log_path, QString answers_path);

    // From GAVELRY_PROMPT_LOG and GAVELRY_PROMPT_ANSWERS; nullptr when neither is set.
    static std::unique_ptr<RecordingPrompter> from_environment(Prompter& inner);

    PromptAnswer message(PromptIcon icon, const QString& title, const QString& text, PromptButtons buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& default_text) override;
    // The next answer when it is one for a window other than a box: lines
    // "Type:<text>" (keys typed where its keyboard is, "\t" a Tab and "\n" a
    // Return), then "Escape" (the key pressed in it), "Close" (its close
    // box), "Submit" (Return, which presses its default button) or
    // "Type <text>" (the text typed into it, a tab moving to the next box,
    // then Return); a line "Wait <file>" before them holds the answer until
    // that file is there. Otherwise nothing, and the boxes' answers stay in
    // their order.
    struct WindowAnswer {
        QStringList typed;
        QString answer;
        QString wait_for;
    };
    std::optional<WindowAnswer> next_window_answer();
    // The inner prompter's window.
    void show_work(const QString& title, const QString& text, const std::function<WorkShown()>& poll,
                   const StopWork& stop) override
    {
        core::show_work(inner_, title, text, poll, stop);
    }

private:
    void log(const QString& icon, const QString& title, const QString& text);
    std::optional<QString> next_answer();

    Prompter& inner_;
    QString log_path_;
    QStringList answers_;
};

}
