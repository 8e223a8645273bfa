#include "app/unattended_windows.h"

#include "core/recording_prompter.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

namespace gavelry::app {

namespace {

void send_key(QWidget& target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&target, &release);
}

// Keys go to the box that has the focus, as they would from the keyboard.
QWidget& key_target(QDialog& window)
{
    QWidget* focus = window.focusWidget();
    return focus ? *focus : window;
}

// Typed key by key; a backslash before "t" is Tab, before "n" Return.
void type_into(const QPointer<QDialog>& window, const QString& text)
{
    for (qsizetype i = 0; i < text.size() && window; ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && (text[i + 1] == QLatin1Char('t') || text[i + 1] == QLatin1Char('n'))) {
            send_key(key_target(*window), text[++i] == QLatin1Char('t') ? Qt::Key_Tab : Qt::Key_Return);
            continue;
        }
        const QChar c = text[i];
        send_key(key_target(*window), c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
    }
}

void answer_window(QDialog& window, const core::RecordingPrompter::WindowAnswer& a)
{
    const QPointer<QDialog> alive(&window);
    for (const QString& text : a.typed)
        type_into(alive, text);
    if (!alive || a.answer.isEmpty())
        return;
    const QString& answer = a.answer;
    if (answer == QLatin1String("Close")) {
        window.close();
        return;
    }
    if (answer == QLatin1String("Escape") || answer == QLatin1String("Submit")) {
        send_key(key_target(window), answer == QLatin1String("Escape") ? Qt::Key_Escape : Qt::Key_Return);
        return;
    }
    for (const QChar c : answer.mid(QStringLiteral("Type ").size())) {
        if (c == QLatin1Char('\t'))
            send_key(key_target(window), Qt::Key_Tab);
        else
            send_key(key_target(window), c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode()), QString(c));
        if (!alive)
            return;
    }
    send_key(key_target(window), Qt::Key_Return);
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
    const std::optional<core::RecordingPrompter::WindowAnswer> answer = answers_.next_window_answer();
    if (!answer)
        return false;
    // Once the window is up and waits in its own loop, as a person would answer it.
    auto* poll = new QTimer(dialog);
    poll->setInterval(answer->wait_for.isEmpty() ? 0 : 50);
    QObject::connect(poll, &QTimer::timeout, dialog, [poll, window = QPointer<QDialog>(dialog), a = *answer] {
        if (!a.wait_for.isEmpty() && !QFileInfo::exists(a.wait_for))
            return;
        // Answered once: the answer may open a box with a loop of its own.
        poll->stop();
        poll->deleteLater();
        if (window)
            answer_window(*window, a);
    });
    poll->start();
    return false;
}

}
