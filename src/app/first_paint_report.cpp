#include "app/first_paint_report.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace gavelry::app {

namespace {

void report(const char* line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

}

FirstPaintReport::FirstPaintReport(QWidget& window, std::function<QWidget*()> show_browser) : QObject(&window)
{
    if (qEnvironmentVariableIsEmpty("GAVELRY_FIRST_PAINT_REPORT"))
        return;
    if (qgetenv("GAVELRY_FIRST_PAINT_REPORT") == "browser")
        show_browser_ = std::move(show_browser);
    if (qgetenv("GAVELRY_FIRST_PAINT_REPORT") == "close")
        close_after_ = &window;
    window.installEventFilter(this);
    watching_ = true;
}

void FirstPaintReport::quit_held()
{
    if (watching_)
        report("quit held\n");
}

bool FirstPaintReport::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Paint)
        return false;
    watched->removeEventFilter(this);
    if (watched == browser_) {
        // The engine has drawn its page once; give its helpers a moment to settle.
        QTimer::singleShot(1000, this, [] { report("browser shown\n"); });
        return false;
    }
    if (!reported_) {
        reported_ = true;
        // After this turn of the loop the painted window has reached the screen.
        QTimer::singleShot(0, this, [this] { after_first_paint(); });
    }
    return false;
}

void FirstPaintReport::close_when_free()
{
    // A window that asks first (the first-run wizard) is answered before.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(100, this, [this] { close_when_free(); });
        return;
    }
    close_after_->close();
}

void FirstPaintReport::after_first_paint()
{
    report("first paint\n");
    if (close_after_)
        close_when_free();
    if (!show_browser_)
        return;
    if (QWidget* browser = show_browser_()) {
        browser_ = browser;
        browser->installEventFilter(this);
        browser->update();
    }
}

}
