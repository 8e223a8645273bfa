/*
 * Puts the current time behind a virtual now(): the system clock reads the real local time, while
 * the fixed clock returns a stored value that tests set or advance by seconds.
 */
#pragma once

#include <QDateTime>

namespace gavelry::core {

// Where "now" comes from, so tests can fix it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime now) : now_(std::move(now)) {}
    QDateTime now() const override { return now_; }
    void set(const QDateTime& now) { now_ = now; }
    void advance_secs(qint64 secs) { now_ = now_.addSecs(secs); }

private:
    QDateTime now_;
};

}
