#pragma once

// The longest time the event loop went without turning while work ran: a
// timer asks to run every 5 ms, and the widest gap between its runs (or to
// the work's end) is the longest stall.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

namespace gavelry::bench {

class StallWatch {
public:
    StallWatch()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_.restart()); });
    }
    template <class F>
    void run(F&& work)
    {
        since_.start();
        timer_.start();
        work();
        longest_ = std::max(longest_, since_.elapsed());
        timer_.stop();
    }
    double longest_ms() const { return double(longest_); }
    void reset() { longest_ = 0; }

private:
    QTimer timer_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
};

}
