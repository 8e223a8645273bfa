#pragma once

#include <QObject>

namespace gavelry::core {
class RecordingPrompter;
}

namespace gavelry::app {

// For unattended runs: a modal window other than a message box (the setup
// wizard) takes its answer from the same file as the boxes, when the next
// line there is one for such a window (RecordingPrompter::next_window_answer).
class UnattendedWindows : public QObject {
public:
    explicit UnattendedWindows(core::RecordingPrompter& answers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::RecordingPrompter& answers_;
};

}
