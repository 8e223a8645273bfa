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

}
