#pragma once

#include "platform/ui/kept_typing.h"
#include "platform/ui/quit_hold.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <vector>

namespace gavelry::ui {

// What the user clicks or types while a call blocks the window is dropped,
// never held and done later on whatever the window shows then; a click on a
// window's Quit is its hold's (see QuitHold). A close is no input: the
// window's hold keeps it. A box or menu the blocked work itself opens takes
// input as usual. The window's menu bar opens and its menus move as usual,
// so that Exit can be reached; an entry chosen there is dropped, Exit held.
class DroppedInput : public QObject {
public:
    explicit DroppedInput(std::vector<QPointer<QuitHold>> holds = {});

    static bool is_user_input(QEvent::Type type);
    // Closes the menus opened meanwhile from a window's menu bar: none stays
    // open over what the command shows after its wait.
    void close_menus() const;

protected:
    bool eventFilter(QObject* target, QEvent* event) override;

private:
    // Input for a window's menu bar or a menu opened from it, also where the
    // display hands it to the window first.
    bool for_menus(QObject* target, QEvent* event) const;
    bool opened_from_a_bar(const QWidget* menu) const;

    QPointer<QWidget> box_at_start_;
    QPointer<QWidget> popup_at_start_;
    std::vector<QPointer<QuitHold>> holds_;
};

// The hourglass for as long as this lives, restored on every exit path; the
// window takes no input meanwhile (see DroppedInput). The call's own waits
// hold the display's input back; it is let out into the drop at each turn
// of the input's own, so that the menu bar opens during the call, and at
// the end, so none of it acts after; a way out made meanwhile is taken
// after the outermost wait (see QuitHold). A wait that only reads the view
// again keeps what is typed into a box whose typing is no command (see
// KeptTyping).
class BusyCursor {
public:
    enum class Typing { dropped, kept };
    explicit BusyCursor(Typing typing = Typing::dropped);
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    // How often the input held back meets the drop while the call waits.
    static constexpr int input_turn_ms = 50;
    std::vector<QPointer<QuitHold>> holds_;
    DroppedInput dropped_;
    QTimer input_turns_;
    QPointer<KeptTyping> kept_;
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
