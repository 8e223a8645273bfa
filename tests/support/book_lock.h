#pragma once

#include <QString>
#include <chrono>
#include <memory>
#include <thread>

namespace gavelry::test {

// Another program's connection to a book that takes the write lock (one row
// written into seller) and holds it for a while; built once the lock is held.
class OtherProgramLock {
public:
    OtherProgramLock(const QString& path, std::chrono::milliseconds hold);
    ~OtherProgramLock();
    OtherProgramLock(const OtherProgramLock&) = delete;
    OtherProgramLock& operator=(const OtherProgramLock&) = delete;

private:
    std::thread thread_;
};

// The same lock, taken on this thread and held until this object goes: a
// write the test makes meanwhile waits out the busy time-out and fails,
// however long the steps before it take.
class HeldBookLock {
public:
    explicit HeldBookLock(const QString& path);
    ~HeldBookLock();
    HeldBookLock(const HeldBookLock&) = delete;
    HeldBookLock& operator=(const HeldBookLock&) = delete;

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}
