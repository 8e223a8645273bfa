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

namespace {

// A key pressed and released where the window's keyboard is.
void press(const QPointer<QDialog>& window, Qt::Key key, const QString& text = {})
{
    if (!window)
        return;
    QWidget* target = window->focusWidget() ? window->focusWidget() : window.data();
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &down);
    if (!window)
        return;
    target = window->focusWidget() ? window->focusWidget() : window.data();
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(target, &up);
}

// Typed key by key; a backslash before "t" is Tab, before "n" Return.
void type_into(const QPointer<QDialog>& window, const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && (text[i + 1] == QLatin1Char('t') || text[i + 1] == QLatin1Char('n'))) {
            press(window, text[++i] == QLatin1Char('t') ? Qt::Key_Tab : Qt::Key_Return);
            continue;
        }
        press(window, Qt::Key_unknown, QString(text[i]));
    }
}

}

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
    QStringList typed;
    std::optional<QString> answer = answers_.next_window_answer();
    while (answer && answer->startsWith(QLatin1String("Type:"))) {
        typed << answer->mid(5);
        answer = answers_.next_window_answer();
    }
    if (!answer && typed.isEmpty())
        return false;
    // Once the window is up and waits in its own loop, as a person would answer it.
    QTimer::singleShot(0, dialog, [window = QPointer<QDialog>(dialog), typed, action = answer.value_or(QString())] {
        for (const QString& text : typed)
            type_into(window, text);
        if (!window || action.isEmpty())
            return;
        if (action == QLatin1String("Close")) {
            window->close();
            return;
        }
        press(window, action == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
    });
    return false;
}

}
