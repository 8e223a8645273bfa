#pragma once

struct sqlite3;

namespace gavelry::db {

class Database;

// Holds SQLite's automatic checkpoints back while a run commits many small
// transactions (an import commits each page, so finished pages survive a
// failure), and has the book checkpointed once, in the background, when the
// run ends. Each automatic checkpoint would copy the pages the run keeps
// changing, its indexes above all, back into the book again and sync the
// disk twice. What is committed stays committed either way: the log holds
// it until the checkpoint.
class DeferredCheckpoint {
public:
    explicit DeferredCheckpoint(Database& db);
    ~DeferredCheckpoint();
    DeferredCheckpoint(const DeferredCheckpoint&) = delete;
    DeferredCheckpoint& operator=(const DeferredCheckpoint&) = delete;

private:
    Database& book_;
    sqlite3* db_ = nullptr;
    int previous_ = 0;
};

}
