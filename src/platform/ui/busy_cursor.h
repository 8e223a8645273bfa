#pragma once

#include "platform/ui/quit_hold.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <vector>

namespace gavelry::ui {

// What the user clicks or types while a call blocks the window is dropped,
// never held and done later on whatever the window shows then; a click on a
// window's Quit is its hold's (see QuitHold). A close is no input: the
// window's hold keeps it. A box or menu the blocked work itself opens takes
// input as usual.
class DroppedInput : public QObject {
public:
    explicit DroppedInput(std::vector<QPointer<QuitHold>> holds = {})
        : box_at_start_(QApplication::activeModalWidget()), popup_at_start_(QApplication::activePopupWidget()), holds_(std::move(holds))
    {
    }

    static bool is_user_input(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::NativeGesture:
        case QEvent::Gesture:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return true;
        default:
            return false;
        }
    }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (QWidget* box = QApplication::activeModalWidget(); box && box != box_at_start_)
            return false;
        if (QWidget* menu = QApplication::activePopupWidget(); menu && menu != popup_at_start_)
            return false;
        if (!is_user_input(event->type()))
            return false;
        // Dropped; a way out is held for after the wait besides.
        for (const QPointer<QuitHold>& hold : holds_)
            if (hold && hold->hold_input(target, event))
                break;
        return true;
    }

private:
    QPointer<QWidget> box_at_start_;
    QPointer<QWidget> popup_at_start_;
    std::vector<QPointer<QuitHold>> holds_;
};

// The hourglass for as long as this lives, restored on every exit path; the
// window takes no input meanwhile (see DroppedInput). Input the wait's event
// loop held back is let out at the end into the drop, so none of it acts after;
// a way out made meanwhile is taken after the outermost wait (see QuitHold).
class BusyCursor {
public:
    BusyCursor() : holds_(QuitHold::of_windows()), dropped_(holds_)
    {
        for (const QPointer<QuitHold>& hold : holds_)
            hold->wait_begins();
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        qApp->installEventFilter(&dropped_);
    }
    ~BusyCursor()
    {
        // Twice: the first turn may only turn what the display sent into events.
        // The display's input the wait's turns held back comes out only once
        // the dispatcher is woken (a glib loop asks for new news alone): woken
        // here, it comes into the drop, not into a box shown after the wait.
        for (int turn = 0; turn < 2; ++turn) {
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
                dispatcher->wakeUp();
            QCoreApplication::processEvents();
        }
        qApp->removeEventFilter(&dropped_);
        QApplication::restoreOverrideCursor();
        for (const QPointer<QuitHold>& hold : holds_)
            if (hold)
                hold->wait_ends();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    std::vector<QPointer<QuitHold>> holds_;
    DroppedInput dropped_;
};

// The hourglass alone, for work that does not block the window (a web page
// that loads): what the user does meanwhile acts as usual.
class LoadingPointer {
public:
    LoadingPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~LoadingPointer() { QApplication::restoreOverrideCursor(); }
    LoadingPointer(const LoadingPointer&) = delete;
    LoadingPointer& operator=(const LoadingPointer&) = delete;
};

// The ordinary pointer while a question waits for the user, over any
// hourglass of the command that asks; the hourglass comes back after.
class PointerForQuestion {
public:
    PointerForQuestion() : lifted_(QApplication::overrideCursor() != nullptr)
    {
        if (lifted_)
            QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
    }
    ~PointerForQuestion()
    {
        if (lifted_)
            QApplication::restoreOverrideCursor();
    }
    PointerForQuestion(const PointerForQuestion&) = delete;
    PointerForQuestion& operator=(const PointerForQuestion&) = delete;

private:
    bool lifted_;
};

}
