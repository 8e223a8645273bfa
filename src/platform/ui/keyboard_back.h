#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace gavelry::ui {

// Held while a modal dialog runs: once it is closed, the window it was opened
// from is active again. A desktop without a window manager activates none by
// itself, and a box of that window given the keyboard then takes typing but
// is never left, so it never stores what was typed. A menu bar that holds
// the keyboard in its keyboard mode (Alt alone, or a menu left by Escape)
// leaves that mode first, handing the keyboard back to the box the user was
// in: once the dialog takes the keyboard the bar forgets that box, and would
// keep the keyboard itself after the dialog, taking what is typed next.
class KeyboardBack {
public:
    KeyboardBack() : window_(QApplication::activeWindow())
    {
        if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget()); bar && !QApplication::activePopupWidget()) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(bar, &escape);
        }
    }
    ~KeyboardBack()
    {
        if (window_ && window_->isVisible() && QApplication::activeWindow() != window_)
            window_->activateWindow();
    }
    KeyboardBack(const KeyboardBack&) = delete;
    KeyboardBack& operator=(const KeyboardBack&) = delete;

private:
    QPointer<QWidget> window_;
};

}
