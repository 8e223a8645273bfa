#pragma once

#include "core/long_work.h"
#include "core/prompter.h"

class QWidget;

namespace gavelry::ui {

// Shows the program's boxes with QMessageBox and QInputDialog.
// Text from outside is always shown as plain text.
class MessageBoxPrompter final : public core::Prompter, public core::WorkWindow {
public:
    explicit MessageBoxPrompter(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    core::PromptAnswer message(core::PromptIcon icon, const QString& title, const QString& text, core::PromptButtons buttons) override;
    std::optional<QString> input(const QString& title, const QString& prompt, const QString& default_text) override;
    // The hourglass, and from a quarter of a second on a progress window over
    // the parent (on its own when there is none yet); the parent takes no
    // input meanwhile but its close, kept for after the work.
    // The close box stops the work where `stop` can (see WorkWindow).
    void show_work(const QString& title, const QString& text, const std::function<core::WorkShown()>& poll,
                   const core::StopWork& stop) override;

private:
    QWidget* parent_;
};

}
