#pragma once

#include <QString>
#include <chrono>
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

}
