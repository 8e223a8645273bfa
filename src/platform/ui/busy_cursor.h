#pragma once

#include <QApplication>
#include <QCursor>

namespace gavelry::ui {

// The hourglass for as long as this lives, restored on every exit path.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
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
