#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace gavelry::ui {

// Held while a modal dialog runs: once it is closed, the window it was opened
// from is active again. A desktop without a window manager activates none by
// itself, and a box of that window given the keyboard then takes typing but
// is never left, so it never stores what was typed.
class KeyboardBack {
public:
    KeyboardBack() : window_(QApplication::activeWindow()) {}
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
