#pragma once

#include <QObject>

class QWidget;

namespace gavelry::app {

// For the start-up benchmark: when GAVELRY_FIRST_PAINT_REPORT is set, the
// first paint of the watched window writes "first paint" to standard output.
class FirstPaintReport : public QObject {
public:
    // Watches the window only when the variable is set; otherwise does nothing.
    explicit FirstPaintReport(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool reported_ = false;
};

}
