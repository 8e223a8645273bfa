#include "app/first_paint_report.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace gavelry::app {

FirstPaintReport::FirstPaintReport(QWidget& window) : QObject(&window)
{
    if (!qEnvironmentVariableIsEmpty("GAVELRY_FIRST_PAINT_REPORT"))
        window.installEventFilter(this);
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint && !reported_) {
        reported_ = true;
        watched->removeEventFilter(this);
        // After this turn of the loop the painted window has reached the screen.
        QTimer::singleShot(0, [] {
            std::fputs("first paint\n", stdout);
            std::fflush(stdout);
        });
    }
    return false;
}

}
