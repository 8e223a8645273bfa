#pragma once

#include "platform/db/book_versions.h"

#include <functional>
#include <sqlite3.h>

namespace gavelry::db {

class Database;

// While it lives, a statement on the connection fails soon after `stop`
// says so (SQLite's progress handler, on the connection's own thread): a
// long read holds up no thread told to end.
class StopsWhen {
public:
    StopsWhen(Database& db, std::function<bool()> stop) : native_(native_handle(db)), stop_(std::move(stop))
    {
        if (native_)
            sqlite3_progress_handler(native_, 1000, &StopsWhen::asked, this);
    }
    ~StopsWhen()
    {
        if (native_)
            sqlite3_progress_handler(native_, 0, nullptr, nullptr);
    }
    StopsWhen(const StopsWhen&) = delete;
    StopsWhen& operator=(const StopsWhen&) = delete;

private:
    static int asked(void* self) { return static_cast<StopsWhen*>(self)->stop_() ? 1 : 0; }

    sqlite3* native_;
    std::function<bool()> stop_;
};

}
