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

// Another program's connection holding the book's write lock (one row
// written into seller, never committed) until release() or the end of its
// scope; the book is then as it was.
class HeldBookLock {
public:
    explicit HeldBookLock(const QString& path);
    ~HeldBookLock();
    HeldBookLock(const HeldBookLock&) = delete;
    HeldBookLock& operator=(const HeldBookLock&) = delete;

    void release();

private:
    struct Held;
    std::unique_ptr<Held> held_;
};

}
