/*
 * Runs work on the book on a thread with a connection of its own, or at once on the caller's
 * connection. Either way a throw lands in the shared State's failure before ended is set. finish()
 * joins, then rethrows it; the destructor only joins.
 */
#include "platform/db/book_job.h"

#include "platform/db/database.h"

#include <QFileInfo>

namespace gavelry::db {

BookJob::BookJob(Database& book, Work work) : state_(std::make_shared<State>())
{
    // A second connection is opened by path, which needs a file; otherwise ended() is already true
    // when the constructor returns.
    if (!QFileInfo(book.path()).isFile()) {
        try {
            work(book, state_->count);
        } catch (...) {
            state_->failure = std::current_exception();
        }
        state_->ended = true;
        return;
    }
    // The thread keeps what it uses alive.
    thread_ = std::thread([state = state_, work = std::move(work), path = book.path()] {
        try {
            Database own = Database::open_existing(path);
            // Off the window's thread: another program's lock may be waited for.
            own.set_lock_wait(own_thread_lock_wait_ms);
            work(own, state->count);
        } catch (...) {
            state->failure = std::current_exception();
        }
        state->ended = true;
    });
}

BookJob::~BookJob()
{
    if (thread_.joinable())
        thread_.join();
}

void BookJob::finish()
{
    if (thread_.joinable())
        thread_.join();
    if (state_->failure)
        std::rethrow_exception(state_->failure);
}

}
