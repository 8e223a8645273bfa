#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class QAbstractNativeEventFilter;
class QEvent;
class QMenuBar;
class QPoint;
class QWidget;
class QWindow;

namespace gavelry::ui {

// The control of the program's window shown in `window` at `at` (the
// window itself where no control is there); null for a window of another kind.
QWidget* control_at(const QWindow& window, const QPoint& at);

// Quit, Exit and the close box made while a call blocks the window are the
// one input not dropped: the way out is kept and taken once the outermost
// wait has ended, on the road the user took, so its questions come after
// the call, and once however often it was asked for. A window keeps one as
// its child; each wait (BusyCursor) finds those of the windows there are
// and tells them when it begins and ends. A box the command shows after its
// wait (a failure box) runs an event loop of its own: the way out waits
// until the command has returned to the loop it started from. A close the
// window system asks for while a box of the program is up over the window
// (which Qt would drop) is kept the same way, for once the boxes are answered.
class QuitHold : public QObject {
    Q_OBJECT
public:
    using Road = std::function<void()>;
    // The road a piece of input takes out of the program; empty for other input.
    using WayOut = std::function<Road(QObject* target, QEvent* event)>;

    explicit QuitHold(QWidget& window);
    ~QuitHold() override;

    // Input the window takes as a way out (a click on its Quit).
    void add_way_out(WayOut way_out) { ways_out_.push_back(std::move(way_out)); }
    bool waiting() const { return waits_ > 0; }
    // The window's menu bar, null where it has none.
    QMenuBar* menu_bar() const;
    // While a wait runs: keeps `road` for after it (the first way out made;
    // a later one is the same request) and says true.
    bool hold(Road road);
    // Input that is one of the window's ways out, held while a wait runs.
    bool hold_input(QObject* target, QEvent* event);

    // The holds of the windows there are.
    static std::vector<QPointer<QuitHold>> of_windows();
    void wait_begins();
    void wait_ends();

signals:
    // A way out was kept for later (the first one: later ones are the same request).
    void held();

private:
    bool offer(QObject* target, QEvent* event);
    // The window's close, asked for while a box is up over it.
    void hold_under_box();
    // From the event loop, after what the command does once its wait ended;
    // a wait that began meanwhile keeps it until its own end.
    void take_held();

    std::vector<WayOut> ways_out_;
    Road held_;
    int waits_ = 0;
    // The event loop the outermost wait began in: a deeper one is a box of
    // the command's, which is still running.
    int loop_level_ = 0;
    QTimer after_boxes_;
    std::unique_ptr<QAbstractNativeEventFilter> close_under_box_;
};

}
