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
        QObject::connect(&timer_, &QTimer::timeout, [this] { note(since_.restart()); });
    }
    template <class F>
    void run(F&& work)
    {
        began_.start();
        since_.start();
        timer_.start();
        work();
        note(since_.elapsed());
        timer_.stop();
    }
    double longest_ms() const { return double(longest_); }
    // When the longest stall began, from the start of the work it ended in.
    double longest_at_ms() const { return double(longest_at_); }
    void reset() { longest_ = longest_at_ = 0; }

private:
    void note(qint64 gap)
    {
        if (gap <= longest_)
            return;
        longest_ = gap;
        longest_at_ = began_.elapsed() - gap;
    }
    QTimer timer_;
    QElapsedTimer began_;
    QElapsedTimer since_;
    qint64 longest_ = 0;
    qint64 longest_at_ = 0;
};

}
