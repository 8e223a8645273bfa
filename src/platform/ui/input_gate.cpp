#include "platform/ui/input_gate.h"

#include "platform/ui/typed_box.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <utility>

namespace gavelry::ui {

namespace {

QWidget* widget_of(const QWindow* window)
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return top;
    return nullptr;
}

QWidget* focus_end(QWidget* w)
{
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

// The widget a click at `at` gives the keyboard, as Qt gives it: the first
// enabled widget under it, outward, that takes a click's focus; none for a
// click on what takes none (a label, a tab).
QWidget* click_focus_taker(QWidget& top, const QPoint& at)
{
    QWidget* w = top.childAt(at);
    for (w = w ? w : &top; w; w = w->parentWidget()) {
        const auto takes = [](const QWidget* x) { return (x->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus; };
        if (w->isEnabled() && takes(w) && takes(focus_end(w)))
            return focus_end(w);
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// The names the gate may hold the box by: the box, and the list whose typed
// line it is.
QStringList gate_names(const QWidget& box)
{
    QStringList names{typed_box_name(box)};
    if (auto* list = qobject_cast<const QComboBox*>(box.parentWidget()); list && list->lineEdit() == &box)
        names << typed_box_name(*list);
    if (auto* list = qobject_cast<const QComboBox*>(&box); list && list->lineEdit())
        names << typed_box_name(*list->lineEdit());
    return names;
}

// Whether a click or the wheel at `event` turns the tabs of `watched` to another tab.
bool turns_tab(QObject* watched, QEvent* event)
{
    auto* bar = qobject_cast<QTabBar*>(watched);
    if (!bar || bar->count() < 2)
        return false;
    if (event->type() == QEvent::Wheel)
        return true;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const int tab = bar->tabAt(mouse->position().toPoint());
    return mouse->button() == Qt::LeftButton && tab >= 0 && tab != bar->currentIndex() && bar->isTabEnabled(tab);
}

// Whether a key at `watched` turns tabs: Ctrl+Tab or Ctrl+Shift+Tab that a
// box on them passed on, or an arrow on the tab bar that has the keyboard.
bool turns_tab_by_key(QObject* watched, const QKeyEvent& key)
{
    if (auto* tabs = qobject_cast<QTabWidget*>(watched))
        return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && (key.modifiers() & Qt::ControlModifier) &&
               tabs->count() > 1;
    if (auto* bar = qobject_cast<QTabBar*>(watched))
        return (key.key() == Qt::Key_Left || key.key() == Qt::Key_Right) && bar->count() > 1;
    return false;
}

}

InputGate::InputGate(core::TypedBoxes& boxes) : boxes_(boxes)
{
    qApp->installEventFilter(this);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { window_has_keyboard(); });
}

InputGate::~InputGate()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool InputGate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: return mouse_press(watched, event);
    case QEvent::MouseButtonRelease: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // The window hears it, so that it forgets the press; its widget does not.
        if (!(dropped_buttons_ & button) || !watched->isWidgetType())
            return false;
        dropped_buttons_ &= ~button;
        return true;
    }
    case QEvent::MouseMove:
        return watched->isWidgetType() && (static_cast<QMouseEvent*>(event)->buttons() & dropped_buttons_).toInt() != 0;
    case QEvent::Wheel:
        if (QApplication::activePopupWidget())
            return false;
        return boxes_.naming_pending() || (turns_tab(watched, event) && !boxes_.allow_command());
    case QEvent::ContextMenu: return !QApplication::activePopupWidget() && boxes_.naming_pending();
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: return key_press(watched, event);
    default: return false;
    }
}

bool InputGate::mouse_press(QObject* watched, QEvent* event)
{
    const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
    dropped_buttons_ &= ~button;
    // A drop-down or a menu takes its own clicks, and closes on one beside it.
    if (QApplication::activePopupWidget())
        return false;
    // Asked in this order: a click beside a refused box is named once, by its leaving.
    if (clicked_past(watched, event) || boxes_.naming_pending() || (turns_tab(watched, event) && !boxes_.allow_command())) {
        dropped_buttons_ |= button;
        event->accept();
        return true;
    }
    return false;
}

bool InputGate::key_press(QObject* watched, QEvent* event)
{
    if (QApplication::activePopupWidget())
        return false;
    // Accepted: a shortcut of the key does not run either.
    const bool drop = boxes_.naming_pending() ||
                      (event->type() == QEvent::KeyPress && turns_tab_by_key(watched, *static_cast<QKeyEvent*>(event)) &&
                       !boxes_.allow_command());
    if (drop)
        event->accept();
    return drop;
}

bool InputGate::clicked_past(QObject* watched, QEvent* event)
{
    // Met where the display hands the click to the window, before Qt gives
    // the keyboard to what was clicked.
    if (event->type() != QEvent::MouseButtonPress || !watched->isWindowType())
        return false;
    auto* window = static_cast<QWindow*>(watched);
    if (window == QGuiApplication::focusWindow())
        return false;
    QWidget* top = widget_of(window);
    QWidget* kept = top ? top->focusWidget() : nullptr;
    if (!kept)
        return false;
    QWidget* taker = click_focus_taker(*top, static_cast<QMouseEvent*>(event)->position().toPoint());
    if (!taker || taker == kept)
        return false;
    for (const QString& name : gate_names(*kept))
        if (boxes_.holds_refused_now(name)) {
            left_unseen_ = name;
            left_window_ = top;
            // The display gives a clicked window the keyboard; asked here too, where it does not.
            window->requestActivate();
            return true;
        }
    return false;
}

void InputGate::window_has_keyboard()
{
    if (left_unseen_.isEmpty() || !left_window_ || QGuiApplication::focusWindow() != left_window_->windowHandle())
        return;
    // Named as a leaving is: once this event has ended, the box then taking the keyboard back.
    boxes_.tell_left(std::exchange(left_unseen_, QString()));
}

}
