#include "platform/ui/kept_typing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace gavelry::ui {

KeptTyping::KeptTyping(QWidget& box) : QObject(&box), box_(box) {}

KeptTyping::~KeptTyping()
{
    qApp->removeEventFilter(this);
}

void KeptTyping::keep_for(QWidget& box)
{
    if (!box.findChild<KeptTyping*>(QString(), Qt::FindDirectChildrenOnly))
        new KeptTyping(box);
}

KeptTyping* KeptTyping::of_keyboard_box()
{
    QWidget* box = QApplication::focusWidget();
    return box ? box->findChild<KeptTyping*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void KeptTyping::wait_begins()
{
    ++waits_;
    // Installed again: ahead of the wait's drop, which came first.
    qApp->installEventFilter(this);
}

void KeptTyping::wait_ends()
{
    if (--waits_ > 0)
        return;
    if (keys_.empty()) {
        qApp->removeEventFilter(this);
        return;
    }
    // From the event loop, once what the wait was for has done its part
    // (the key that began it lands first); until then keys for the box are
    // kept behind these.
    if (!giving_asked_) {
        giving_asked_ = true;
        QMetaObject::invokeMethod(this, &KeptTyping::give_keys, Qt::QueuedConnection);
    }
}

bool KeptTyping::for_box(QObject* target) const
{
    // What the display sends comes to the window first, which hands a key
    // to the control that has the keyboard.
    return (target == &box_ || target == box_.window()->windowHandle()) && box_takes_keys();
}

bool KeptTyping::box_takes_keys() const
{
    const QWidget* box_over = QApplication::activeModalWidget();
    return QApplication::focusWidget() == &box_ && box_.isEnabled() && box_.isVisible() && !QApplication::activePopupWidget()
           && !QWidget::keyboardGrabber() && (!box_over || box_over == box_.window());
}

bool KeptTyping::eventFilter(QObject* target, QEvent* event)
{
    if (event == giving_ || !holding())
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // The box claims the keys it takes, as when nothing waits; a key it
        // leaves may be a shortcut, which the wait drops.
        if (waits_ == 0 || target != &box_)
            return false;
        event->ignore();
        static_cast<QObject&>(box_).event(event);
        return event->isAccepted();
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        if (!for_box(target))
            return false;
        keys_.emplace_back(event->clone());
        return true;
    default:
        return false;
    }
}

void KeptTyping::give_keys()
{
    giving_asked_ = false;
    // A wait begun meanwhile gives them at its end.
    if (waits_ > 0)
        return;
    // One at a time from the front: a key that starts a wait of its own
    // (Enter applying a filter) has the keys typed during it kept behind
    // those still here.
    while (!keys_.empty() && waits_ == 0) {
        const std::unique_ptr<QEvent> key = std::move(keys_.front());
        keys_.pop_front();
        // The rest was typed into a box that no longer has the keyboard.
        if (!box_takes_keys()) {
            keys_.clear();
            break;
        }
        giving_ = key.get();
        QCoreApplication::sendEvent(&box_, key.get());
        giving_ = nullptr;
    }
    if (!holding())
        qApp->removeEventFilter(this);
}

}
