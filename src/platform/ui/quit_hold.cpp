#include "platform/ui/quit_hold.h"

#include "platform/ui/close_under_box.h"

#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace gavelry::ui {

namespace {

// How often a held way out looks whether the command's boxes are answered.
constexpr int box_look_ms = 50;

int loop_level() { return QThread::currentThread()->loopLevel(); }

}

QWidget* control_at(const QWindow& window, const QPoint& at)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() != &window)
            continue;
        QWidget* under = top->childAt(at);
        return under ? under : top;
    }
    return nullptr;
}

QuitHold::QuitHold(QWidget& window) : QObject(&window)
{
    after_boxes_.setSingleShot(true);
    after_boxes_.setInterval(box_look_ms);
    connect(&after_boxes_, &QTimer::timeout, this, &QuitHold::take_held);
    close_under_box_ = watch_close_under_box(window, [this] { hold_under_box(); });
}

QuitHold::~QuitHold() = default;

void QuitHold::hold_under_box()
{
    if (held_)
        return;
    held_ = [window = QPointer<QWidget>(static_cast<QWidget*>(parent()))] {
        if (window)
            window->close();
    };
    emit held();
    // A wait under way takes it at its end.
    if (waiting())
        return;
    // Taken back in the loop beneath the box: the window's own, or the
    // start's where the window's loop has not run yet.
    loop_level_ = std::clamp(loop_level() - 1, 0, 1);
    after_boxes_.start();
}

bool QuitHold::hold(Road road)
{
    if (!waiting())
        return false;
    if (!held_) {
        held_ = std::move(road);
        emit held();
    }
    return true;
}

bool QuitHold::hold_input(QObject* target, QEvent* event)
{
    if (!waiting())
        return false;
    // The display's click comes to the window first: it is offered as the
    // control under the pointer would take it.
    auto* window = qobject_cast<QWindow*>(target);
    if (!window || !event->isPointerEvent())
        return offer(target, event);
    const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
    if (!mouse)
        return false;
    QWidget* under = control_at(*window, mouse->position().toPoint());
    if (!under)
        return false;
    QMouseEvent at(mouse->type(), under->mapFrom(under->window(), mouse->position()), mouse->scenePosition(), mouse->globalPosition(),
                   mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    return offer(under, &at);
}

QMenuBar* QuitHold::menu_bar() const
{
    return parent()->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

bool QuitHold::offer(QObject* target, QEvent* event)
{
    for (const WayOut& way_out : ways_out_)
        if (Road road = way_out(target, event))
            return hold(std::move(road));
    return false;
}

std::vector<QPointer<QuitHold>> QuitHold::of_windows()
{
    std::vector<QPointer<QuitHold>> holds;
    for (QWidget* window : QApplication::topLevelWidgets())
        for (QuitHold* hold : window->findChildren<QuitHold*>(Qt::FindDirectChildrenOnly))
            holds.emplace_back(hold);
    return holds;
}

void QuitHold::wait_begins()
{
    if (waits_++ == 0)
        loop_level_ = loop_level();
}

void QuitHold::wait_ends()
{
    if (waits_ > 0)
        --waits_;
    if (!waiting() && held_)
        QTimer::singleShot(0, this, &QuitHold::take_held);
}

void QuitHold::take_held()
{
    if (waiting() || !held_)
        return;
    // Inside a box the command shows after its wait: the road would run
    // under the command, which refuses it; taken once the boxes are answered.
    // A box just answered may still be leaving its loop, with the command's
    // next box to come: under a command begun in the window's loop, any
    // deeper loop is still the command's. (A wait begun before the window's
    // loop ran, the start's, ends in that loop with no box open: the way
    // out runs there.)
    const bool deeper = loop_level() > loop_level_;
    if (deeper && (QApplication::activeModalWidget() || loop_level_ > 0)) {
        after_boxes_.start();
        return;
    }
    const Road road = std::exchange(held_, nullptr);
    road();
}

}
