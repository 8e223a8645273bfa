#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace gavelry::db {

// One running program per book: a lock file beside the book ("lv.mdb.lock"),
// holding the program's process id. A lock left by a program that died is
// taken over. A book in a folder the program cannot write has its lock in the
// user's runtime folder instead, named after the book's full path: nothing is
// ever written beside such a book.
class BookLock {
public:
    enum class Outcome {
        taken,
        // Another running program holds it.
        held_elsewhere,
        // No lock file could be made, beside the book nor in the runtime folder.
        not_possible,
    };

    BookLock();
    ~BookLock();
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

    // Before anything is written to the book or beside it.
    Outcome take(const QString& book_path);
    bool held() const;
    // Gives the lock back: its file goes. Also at the end of its scope.
    void release();
    // The lock file in use, once taken.
    QString file_name() const;

private:
    Outcome take_at(const QString& lock_path);

    std::unique_ptr<QLockFile> lock_;
};

// Where the lock of the book at `book_path` lives when its folder takes no file.
QString runtime_lock_file(const QString& book_path);

}
