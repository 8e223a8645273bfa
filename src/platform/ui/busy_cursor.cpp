#include "platform/ui/busy_cursor.h"

#include "platform/ui/menu_choice.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QWindow>

namespace gavelry::ui {

DroppedInput::DroppedInput(std::vector<QPointer<QuitHold>> holds)
    : box_at_start_(QApplication::activeModalWidget()), popup_at_start_(QApplication::activePopupWidget()), holds_(std::move(holds))
{
}

bool DroppedInput::is_user_input(QEvent::Type type)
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

namespace {

bool alt_alone(const QEvent* event)
{
    const auto* key = dynamic_cast<const QKeyEvent*>(event);
    return key && (key->key() == Qt::Key_Alt || key->key() == Qt::Key_Meta) &&
           (key->modifiers() & ~(Qt::KeypadModifier | Qt::AltModifier | Qt::MetaModifier)) == Qt::NoModifier;
}

bool in_window_of(const QMenuBar& bar, const QObject* target)
{
    const auto* widget = qobject_cast<const QWidget*>(target);
    return widget && widget->window() == bar.window();
}

}

bool DroppedInput::opened_from_a_bar(const QWidget* menu) const
{
    for (const QPointer<QuitHold>& hold : holds_)
        if (const QMenuBar* bar = hold ? hold->menu_bar() : nullptr; bar && opened_from(*bar, menu))
            return true;
    return false;
}

bool DroppedInput::for_menus(QObject* target, QEvent* event) const
{
    const QWidget* popup = QApplication::activePopupWidget();
    const bool menu_open = popup && popup != popup_at_start_ && opened_from_a_bar(popup);
    for (const QPointer<QuitHold>& hold : holds_) {
        QMenuBar* bar = hold ? hold->menu_bar() : nullptr;
        if (!bar)
            continue;
        if (target == bar || opened_from(*bar, qobject_cast<QWidget*>(target)))
            return true;
        const auto* window = qobject_cast<QWindow*>(target);
        // Alt alone lights the bar's first menu, which the bar hears on its
        // way to the box that has the keyboard: it chooses nothing.
        if (alt_alone(event) && (window ? window == bar->window()->windowHandle() : in_window_of(*bar, target)))
            return true;
        if (!window)
            continue;
        // What the display sends comes to a window first: an open menu takes
        // all of it, the bar what is aimed at it.
        if (menu_open)
            return true;
        if (window != bar->window()->windowHandle())
            continue;
        if (const auto* mouse = dynamic_cast<const QMouseEvent*>(event)) {
            const QWidget* under = control_at(*window, mouse->position().toPoint());
            return under && (under == bar || bar->isAncestorOf(under));
        }
        if (dynamic_cast<const QKeyEvent*>(event))
            return bar->hasFocus();
    }
    return false;
}

bool DroppedInput::eventFilter(QObject* target, QEvent* event)
{
    if (QWidget* box = QApplication::activeModalWidget(); box && box != box_at_start_)
        return false;
    if (!is_user_input(event->type()))
        return false;
    if (for_menus(target, event)) {
        // Opening, moving through and closing the menus act as usual.
        if (!entry_chosen(target, event))
            return false;
        // The entry chosen is dropped; a way out is held, and its menus close.
        for (const QPointer<QuitHold>& hold : holds_)
            if (hold && hold->hold_input(target, event)) {
                close_menus();
                break;
            }
        return true;
    }
    if (QWidget* menu = QApplication::activePopupWidget(); menu && menu != popup_at_start_)
        return false;
    // Dropped; a way out is held for after the wait besides.
    for (const QPointer<QuitHold>& hold : holds_)
        if (hold && hold->hold_input(target, event))
            break;
    return true;
}

void DroppedInput::close_menus() const
{
    // The top one first: a submenu, then the menu it opened from.
    for (int open = 0; open < 16; ++open) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || popup == popup_at_start_ || !opened_from_a_bar(popup))
            return;
        popup->close();
    }
}

BusyCursor::BusyCursor(Typing typing) : holds_(QuitHold::of_windows()), dropped_(holds_)
{
    for (const QPointer<QuitHold>& hold : holds_)
        hold->wait_begins();
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    qApp->installEventFilter(&dropped_);
    input_turns_.setInterval(input_turn_ms);
    QObject::connect(&input_turns_, &QTimer::timeout, &dropped_, [] { QCoreApplication::processEvents(); });
    input_turns_.start();
    // After the drop: the box's keys are kept before the drop meets them.
    if (typing == Typing::kept)
        kept_ = KeptTyping::of_keyboard_box();
    if (kept_)
        kept_->wait_begins();
}

BusyCursor::~BusyCursor()
{
    input_turns_.stop();
    // Twice: the first turn may only turn what the display sent into events.
    // The display's input the wait's turns held back comes out only once
    // the dispatcher is woken (a glib loop asks for new news alone): woken
    // here, it comes into the drop, not into a box shown after the wait.
    for (int turn = 0; turn < 2; ++turn) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
            dispatcher->wakeUp();
        QCoreApplication::processEvents();
    }
    dropped_.close_menus();
    qApp->removeEventFilter(&dropped_);
    QApplication::restoreOverrideCursor();
    for (const QPointer<QuitHold>& hold : holds_)
        if (hold)
            hold->wait_ends();
    // Last: the kept keys are given once nothing drops them.
    if (kept_)
        kept_->wait_ends();
}

}
