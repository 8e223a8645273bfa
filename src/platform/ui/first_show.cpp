/*
 * Runs a callback once, at a widget's first Show event, or at once if the widget is already
 * visible. Otherwise a child QObject filters the widget's events, runs the callback on that show
 * and schedules its own deletion.
 */
#include "platform/ui/first_show.h"

#include <QEvent>

namespace gavelry::ui {

namespace {

class FirstShow final : public QObject {
public:
    FirstShow(QWidget& widget, std::function<void()> then) : QObject(&widget), widget_(widget), then_(std::move(then))
    {
        widget.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &widget_ && event->type() == QEvent::Show && then_) {
            widget_.removeEventFilter(this);
            // Emptied before the call, so a show that the callback itself triggers runs nothing
            // again.
            const std::function<void()> then = std::move(then_);
            then_ = nullptr;
            deleteLater();
            then();
        }
        return false;
    }

private:
    QWidget& widget_;
    std::function<void()> then_;
};

}

void when_first_shown(QWidget& widget, std::function<void()> then)
{
    if (widget.isVisible()) {
        then();
        return;
    }
    new FirstShow(widget, std::move(then));  // a child of the widget, gone after the first show
}

}
