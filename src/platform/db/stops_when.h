#pragma once

#include <functional>

struct sqlite3;

namespace gavelry::db {

class Database;

// While it lives, a statement on the connection fails soon after `stop`
// says so (SQLite's progress handler, on the connection's own thread), also
// while it waits for another program's lock: a long read holds up no
// thread told to end.
class StopsWhen {
public:
    StopsWhen(Database& db, std::function<bool()> stop);
    ~StopsWhen();
    StopsWhen(const StopsWhen&) = delete;
    StopsWhen& operator=(const StopsWhen&) = delete;

private:
    static int asked(void* self);
    static int lock_waited(void* self, int tries);

    sqlite3* native_;
    std::function<bool()> stop_;
    // The connection's own wait for a lock, kept in the same steps.
    int lock_wait_ms_ = 0;
};

}
