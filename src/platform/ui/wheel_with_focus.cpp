#include "platform/ui/wheel_with_focus.h"

#include <QComboBox>
#include <QEvent>

namespace gavelry::ui {

namespace {

class WheelWithFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto* list = qobject_cast<QWidget*>(watched);
        if (!list || list->hasFocus())
            return false;
        // Ignored, the wheel goes on to the list's parents: the page scrolls.
        event->ignore();
        return true;
    }
};

}

void wheel_only_with_focus(QWidget& root)
{
    auto* filter = new WheelWithFocus(&root);
    for (QComboBox* list : root.findChildren<QComboBox*>()) {
        // The wheel gives no focus either: a click or Tab does.
        if (list->focusPolicy() == Qt::WheelFocus)
            list->setFocusPolicy(Qt::StrongFocus);
        list->installEventFilter(filter);
    }
}

}
