#pragma once

#include <QString>
#include <QStringList>

namespace gavelry::core {

// What this start made in the user's home: the files and folders that were
// not there before it. A first start the user quits from the setup wizard
// takes them away again, so the home is as it was found; whatever was there
// before the start (a book found, the user's own settings file) is never
// removed.
class StartFootprint {
public:
    StartFootprint() = default;
    StartFootprint(const StartFootprint&) = delete;
    StartFootprint& operator=(const StartFootprint&) = delete;
    // Removes what the start made when remove_at_end() was asked.
    ~StartFootprint();

    // Just before the start may make `file` (and the folders above it).
    void note_file(const QString& file);
    // The same for a book: a book the start makes brings its side files
    // (-wal, -shm, -journal), which go with it.
    void note_book(const QString& file);

    // The start ends with the home as it found it. Kept until the end: the
    // settings and the book are written to until they are closed.
    void remove_at_end() { remove_at_end_ = true; }
    // Removes now the files the start made, then the folders it made that
    // are empty by then.
    void remove_made();

private:
    QStringList made_files_;
    QStringList made_folders_;
    bool remove_at_end_ = false;
};

}
