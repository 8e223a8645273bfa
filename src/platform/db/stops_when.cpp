/*
 * Hooks a stop test into a SQLite connection. The progress handler asks it every 1000
 * virtual-machine steps and ends the statement when it says stop. The busy handler replaces
 * SQLite's own lock wait with 10 ms sleeps that also ask it. The destructor removes the progress
 * handler and puts the timeout read at construction back.
 */
#include "platform/db/stops_when.h"

#include "platform/db/book_versions.h"
#include "platform/db/database.h"

#include <sqlite3.h>

namespace gavelry::db {

namespace {

constexpr int lock_step_ms = 10;

}

StopsWhen::StopsWhen(Database& db, std::function<bool()> stop) : native_(native_handle(db)), stop_(std::move(stop))
{
    if (!native_)
        return;
    // The timeout is read before the handler is set, because setting a busy handler clears
    // SQLite's busy timeout.
    lock_wait_ms_ = db.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    sqlite3_progress_handler(native_, 1000, &StopsWhen::asked, this);
    sqlite3_busy_handler(native_, &StopsWhen::lock_waited, this);
}

StopsWhen::~StopsWhen()
{
    if (!native_)
        return;
    sqlite3_progress_handler(native_, 0, nullptr, nullptr);
    // Puts SQLite's own wait back in place of lock_waited.
    sqlite3_busy_timeout(native_, lock_wait_ms_);
}

int StopsWhen::asked(void* self)
{
    return static_cast<StopsWhen*>(self)->stop_() ? 1 : 0;
}

int StopsWhen::lock_waited(void* self, int tries)
{
    const auto& s = *static_cast<StopsWhen*>(self);
    // With a 5000 ms timeout, tries 0 to 499 sleep and try 500 returns 0, which makes the
    // statement fail as busy.
    if (s.stop_() || tries * lock_step_ms >= s.lock_wait_ms_)
        return 0;
    sqlite3_sleep(lock_step_ms);
    return 1;
}

}
