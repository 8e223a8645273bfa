#pragma once

#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

namespace gavelry::db {

class Database;

// How far long work on the book has come: `done` of `total`
// (0 while not known).
struct WorkCount {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// Long work on the book (a purge, a backup, an index build) on a thread and
// a connection of its own, so the window's thread turns meanwhile and never
// shares its connection. Over a book that is no file, the work runs at once
// on the given connection.
class BookJob {
public:
    using Work = std::function<void(Database& own, WorkCount& count)>;
    BookJob(Database& book, Work work);
    // Waits for the work's thread.
    ~BookJob();
    BookJob(const BookJob&) = delete;
    BookJob& operator=(const BookJob&) = delete;

    bool ended() const { return state_->ended; }
    qint64 done() const { return state_->count.done; }
    qint64 total() const { return state_->count.total; }
    // Waits for the end; rethrows what the work threw.
    void finish();

    struct State {
        WorkCount count;
        std::atomic<bool> ended{false};
        std::exception_ptr failure;
    };

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}
