#pragma once

#include <QObject>

namespace gavelry::core {
class RecordingPrompter;
}

namespace gavelry::app {

// For unattended runs: a modal window other than a message box (the setup
// wizard) takes its answer from the same file as the boxes, when the next
// lines there are for a window (core::RecordingPrompter::next_window_answer):
// what is typed into it, then "Escape", "Close" or "Submit".
class UnattendedWindows : public QObject {
public:
    explicit UnattendedWindows(core::RecordingPrompter& answers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::RecordingPrompter& answers_;
};

}
