#include "app/unattended_windows.h"

#include "core/recording_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace gavelry::app {

UnattendedWindows::UnattendedWindows(core::RecordingPrompter& answers) : answers_(answers)
{
    qApp->installEventFilter(this);
}

bool UnattendedWindows::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show)
        return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    // The boxes answer through the prompter; a work window asks nothing.
    if (!dialog || !dialog->isModal() || qobject_cast<QMessageBox*>(dialog) || qobject_cast<QProgressDialog*>(dialog))
        return false;
    const std::optional<QString> answer = answers_.next_window_answer();
    if (!answer)
        return false;
    // Once the window is up and waits in its own loop, as a person would answer it.
    QTimer::singleShot(0, dialog, [window = QPointer<QDialog>(dialog), escape = *answer == QLatin1String("Escape")] {
        if (!window)
            return;
        if (!escape) {
            window->close();
            return;
        }
        QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &press);
    });
    return false;
}

}
