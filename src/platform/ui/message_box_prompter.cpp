#include "platform/ui/message_box_prompter.h"

#include "platform/ui/busy_cursor.h"
#include "platform/ui/keyboard_back.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>

namespace gavelry::ui {

namespace {

// The close box and Escape of a window of long work: work that can be
// stopped is asked to once, and its window goes; other work keeps its
// window up (closed, it would come back at the next look).
class WorkWindowClose : public QObject {
public:
    WorkWindowClose(QWidget& box, const core::StopWork& stop) : box_(box), stop_(stop) { box_.installEventFilter(this); }
    ~WorkWindowClose() override { box_.removeEventFilter(this); }
    WorkWindowClose(const WorkWindowClose&) = delete;
    WorkWindowClose& operator=(const WorkWindowClose&) = delete;

    bool stopped() const { return stopped_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (watched != &box_ || (event->type() != QEvent::Close && !escape))
            return false;
        event->ignore();
        if (stop_ && !stopped_) {
            stopped_ = true;
            box_.hide();
            stop_();
        }
        return true;
    }

private:
    QWidget& box_;
    const core::StopWork& stop_;
    bool stopped_ = false;
};

}

using core::PromptAnswer;
using core::PromptButtons;
using core::PromptIcon;

PromptAnswer MessageBoxPrompter::message(PromptIcon icon, const QString& title, const QString& text, PromptButtons buttons)
{
    QMessageBox box(parent_);
    box.setTextFormat(Qt::PlainText);
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case PromptIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case PromptIcon::Information: box.setIcon(QMessageBox::Information); break;
    case PromptIcon::Question: box.setIcon(QMessageBox::Question); break;
    case PromptIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case PromptIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    }
    switch (buttons) {
    case PromptButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case PromptButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
    case PromptButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case PromptButtons::YesNoCancel: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel); break;
    case PromptButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        break;
    }
    // A box with no window of its own under it (one said at start, before
    // the window, as "already running") stays over the desktop's windows
    // and asks for the keyboard: a window manager that keeps a new window
    // from taking the keyboard would otherwise open it behind another
    // program's window, where it waits unseen.
    if (!parent_) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
        QTimer::singleShot(0, &box, [&box] {
            box.raise();
            box.activateWindow();
        });
    }
    const KeyboardBack keyboard;
    const PointerForQuestion pointer;
    switch (box.exec()) {
    case QMessageBox::Yes: return PromptAnswer::Yes;
    case QMessageBox::No: return PromptAnswer::No;
    case QMessageBox::Cancel: return PromptAnswer::Cancel;
    default: break;
    }
    // The close box of a Yes/No question counts as No.
    if (buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoDefaultNo)
        return PromptAnswer::No;
    return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
}

std::optional<QString> MessageBoxPrompter::input(const QString& title, const QString& prompt, const QString& default_text)
{
    bool ok = false;
    const KeyboardBack keyboard;
    const PointerForQuestion pointer;
    const QString text = QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, default_text, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void MessageBoxPrompter::show_work(const QString& title, const QString& text, const std::function<core::WorkShown()>& poll,
                                   const core::StopWork& stop)
{
    if (poll().ended)
        return;
    QProgressDialog box(text, QString(), 0, 0, parent_);
    box.setWindowTitle(title_or_default(title));
    // Over a window the wait itself drops what is clicked and typed; a modal
    // box would make Qt discard the window's close box, which the window's
    // hold keeps for after the work instead.
    box.setWindowModality(parent_ ? Qt::NonModal : Qt::ApplicationModal);
    box.setCancelButton(nullptr);
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(250);
    box.setMinimumWidth(360);
    const WorkWindowClose closing(box, stop);
    const BusyCursor busy;
    // Work done in a blink shows no window that flashes and goes.
    QElapsedTimer running;
    running.start();
    QEventLoop loop;
    QTimer timer;
    timer.setInterval(50);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        const core::WorkShown w = poll();
        if (!w.ended && !box.isVisible() && !closing.stopped() && running.elapsed() >= 250)
            box.show();
        if (w.total > 0) {
            box.setMaximum(1000);
            box.setValue(int(std::clamp<qint64>(w.done * 1000 / w.total, 0, 1000)));
        }
        if (!w.text.isEmpty() && w.text != box.labelText())
            box.setLabelText(w.text);
        if (w.ended)
            loop.quit();
    });
    timer.start();
    loop.exec();
}

}
