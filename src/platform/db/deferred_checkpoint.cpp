#include "platform/db/deferred_checkpoint.h"

#include "platform/db/book_versions.h"
#include "platform/db/database.h"

#include <sqlite3.h>

namespace gavelry::db {

namespace {

// The connection's automatic checkpoint threshold in pages; SQLite's default
// when it cannot be read.
int autocheckpoint_pages(sqlite3* db)
{
    int pages = 1000;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA wal_autocheckpoint", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        pages = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return pages;
}

}

DeferredCheckpoint::DeferredCheckpoint(Database& db) : book_(db), db_(native_handle(db))
{
    if (!db_)
        return;
    // SQLite's own checkpoint is switched off for the run; the book's hook,
    // which hands a full log to the background, is held instead.
    previous_ = autocheckpoint_pages(db_);
    if (previous_ > 0)
        sqlite3_wal_autocheckpoint(db_, 0);
    book_.hold_checkpoints();
}

DeferredCheckpoint::~DeferredCheckpoint()
{
    if (!db_)
        return;
    book_.release_checkpoints();
    if (previous_ > 0)
        sqlite3_wal_autocheckpoint(db_, previous_);
    book_.checkpoint_in_background();
}

}
