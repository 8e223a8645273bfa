#pragma once

#include <QString>

namespace gavelry::core {

class SettingsStore;

// Whether the book was last closed cleanly by this program from this home:
// the file is as the program left it (the same file, size and last write)
// and no side file of an unfinished write lies beside it. Only such a book
// opens without the check of its every page.
bool closed_cleanly(const SettingsStore& settings, const QString& book_path);

// Records the book's state once the run has ended and every connection to
// it is closed: at the end of the scope, when closed() was said.
class CleanCloseRecord {
public:
    explicit CleanCloseRecord(SettingsStore& settings) : settings_(settings) {}
    ~CleanCloseRecord();
    CleanCloseRecord(const CleanCloseRecord&) = delete;
    CleanCloseRecord& operator=(const CleanCloseRecord&) = delete;

    // The run ended as the seller asked (no failure, no crash).
    void closed(const QString& book_path) { book_path_ = book_path; }

private:
    SettingsStore& settings_;
    QString book_path_;
};

}
