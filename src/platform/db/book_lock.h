#pragma once

#include <QString>
#include <memory>

class QLockFile;

namespace gavelry::db {

// One running program per book. The book file itself is locked on an open
// description of it, so every name of the file (a hard link, a bind mount,
// a linked folder) reaches the same lock and a program that dies leaves
// none; beside it lies a lock file ("lv.mdb.lock") holding the program's
// process id, which also keeps a first start's new book to one program. A
// lock file left by a program that died is taken over. A book in a folder the
// program cannot write has its lock file in the user's runtime folder
// instead, named after the book file's device and inode: nothing is ever
// written beside such a book.
class BookLock {
public:
    enum class Outcome {
        taken,
        // Another running program holds it.
        held_elsewhere,
        // No lock file could be made, beside the book nor in the runtime folder.
        not_possible,
        // The lock file's place holds what no program can take as a lock (a
        // folder, a link to nothing, a file the user may not open): refusal().
        refused,
    };

    BookLock();
    ~BookLock();
    BookLock(const BookLock&) = delete;
    BookLock& operator=(const BookLock&) = delete;

    // Before anything is written to the book or beside it.
    Outcome take(const QString& book_path);
    // Once a first start has made the book: its file is held as well.
    void hold_book_file(const QString& book_path);
    bool held() const;
    // Gives the lock back: its file goes. Also at the end of its scope.
    void release();
    // The lock file in use, once taken.
    QString file_name() const;
    // Why the last take() was refused, naming the lock file, as a box says it.
    QString refusal() const { return refusal_; }

private:
    Outcome take_at(const QString& lock_path);
    void release_file_hold();

    std::unique_ptr<QLockFile> lock_;
    // The open book file the lock is held on; -1 when none.
    int book_file_ = -1;
    QString refusal_;
};

// Where the lock of the book at `book_path` lives when its folder takes no file.
QString runtime_lock_file(const QString& book_path);

}
