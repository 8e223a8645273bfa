#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace gavelry::app {

// For the start-up benchmark: when GAVELRY_FIRST_PAINT_REPORT is set, the
// first paint of the watched window writes "first paint" to standard output.
// Set to "browser", it then shows the browser page through show_browser and
// writes "browser shown" once that page has painted, so that the benchmark
// can read the memory the web engine adds. Set to "close", it then closes
// the window as its close box would (a run that ends the way a person does).
// Set to anything, it also writes "quit held" when the window keeps a way
// out for later (made during a call, or a close under a box), so a test on
// the built program lets the call end once the program has taken the Quit.
class FirstPaintReport : public QObject {
public:
    // Watches the window only when the variable is set; otherwise does nothing.
    explicit FirstPaintReport(QWidget& window, std::function<QWidget*()> show_browser = {});
    // Writes "quit held" when the variable is set (the program wires its
    // Quit hold here; the benchmark's bare window has none).
    void quit_held();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void after_first_paint();
    void close_when_free();

    std::function<QWidget*()> show_browser_;
    QWidget* close_after_ = nullptr;
    QObject* browser_ = nullptr;
    bool reported_ = false;
    bool watching_ = false;
};

}
