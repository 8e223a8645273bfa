/*
 * Stands in for a second program that writes to the same book. OtherProgramLock inserts a seller
 * row inside an open transaction on its own thread, holds it for `hold`, then commits.
 * HeldBookLock keeps such a transaction open until release() or destruction. Neither constructor
 * returns before its insert has run inside the transaction.
 */
#include "support/book_lock.h"

#include "platform/db/database.h"

#include <future>

namespace gavelry::test {

OtherProgramLock::OtherProgramLock(const QString& path, std::chrono::milliseconds hold)
{
    std::promise<void> locked;
    auto is_locked = locked.get_future();
    thread_ = std::thread([path, hold, p = std::move(locked)]() mutable {
        db::Database other = db::Database::open_existing(path);
        db::Transaction tx(other);
        other.execute(QStringLiteral("INSERT INTO seller (item) VALUES ('other')"));
        // This is signalled only after the insert, so the constructor's wait returns with the
        // write lock already taken.
        p.set_value();
        std::this_thread::sleep_for(hold);
        tx.commit();
    });
    is_locked.wait();
}

OtherProgramLock::~OtherProgramLock()
{
    thread_.join();
}

struct HeldBookLock::Held {
    // The transaction begins before the insert, so the row stays uncommitted for as long as Held
    // lives.
    explicit Held(const QString& path) : other(db::Database::open_existing(path)), tx(other)
    {
        other.execute(QStringLiteral("INSERT INTO seller (item) VALUES ('other')"));
    }
    db::Database other;
    db::Transaction tx;
};

HeldBookLock::HeldBookLock(const QString& path) : held_(std::make_unique<Held>(path)) {}

HeldBookLock::~HeldBookLock() = default;

void HeldBookLock::release()
{
    // Ends the connection and its open transaction now, before the object's scope ends.
    held_.reset();
}

}
