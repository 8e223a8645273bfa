#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace gavelry::db {
class BookLock;
}

namespace gavelry::core {

// What this start made in the user's home: the files and folders that were
// not there before it. A first start the user quits from the setup wizard
// takes them away again, so the home is as it was found; whatever was there
// before the start (a book found, the user's own settings file) is never
// removed.
class StartFootprint {
public:
    // With the book's lock: the removal runs only while it is held (no other
    // running program can have taken the files over), and gives it back
    // before the folders go.
    explicit StartFootprint(db::BookLock* lock = nullptr) : lock_(lock) {}
    StartFootprint(const StartFootprint&) = delete;
    StartFootprint& operator=(const StartFootprint&) = delete;
    // Removes what the start made when remove_at_end() was asked.
    ~StartFootprint();

    // Just before the start may make `file` (and the folders above it).
    void note_file(const QString& file);
    // The same for a book: a book the start makes brings its side files
    // (-wal, -shm, -journal), which go with it.
    void note_book(const QString& file);
    // Right after the start made a noted file (a book: with its side files):
    // only that very file is removed at the end, never one put in its place
    // since (another program's copy). A side file made later goes with its book.
    void made_now(const QString& file);

    // The start ends with the home as it found it. Kept until the end: the
    // settings and the book are written to until they are closed.
    void remove_at_end() { remove_at_end_ = true; }
    // Removes now the files the start made, then the folders it made that
    // are empty by then.
    void remove_made();

private:
    // A file's identity on its disk: the same numbers, the same file.
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };
    static bool identity_of(const QString& file, Identity& out);
    // Whether `file` may go: no identity taken, or still the one taken.
    bool still_made(const QString& file) const;

    db::BookLock* lock_ = nullptr;
    QStringList made_files_;
    QStringList made_folders_;
    // A book's side files, by the book they go with.
    QMap<QString, QString> side_of_;
    QMap<QString, Identity> identities_;
    bool remove_at_end_ = false;
};

}
