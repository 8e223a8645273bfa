#pragma once

#include "letters/bulk_queue.h"

#include <QString>
#include <vector>

namespace gavelry::letters {

// Letters the mail server took while the book could not be written: kept in
// a small file beside the book, so that neither a later run nor Send Now
// sends them again. Each line is a Bulk row id and what the letter says (its
// identity's words), so a row id reused for another letter does not match.
class SentLetterJournal {
public:
    explicit SentLetterJournal(const QString& book_path);

    struct Entry {
        qint64 id = 0;
        QString words;

        // The entry is this queued letter.
        bool names(const QueuedLetter& letter) const;
    };

    const QString& path() const { return path_; }
    // Adds the letter, written whole to disk before it returns. Throws
    // std::runtime_error when the file cannot be written.
    void record(const QueuedLetter& letter);
    // The letters recorded; none when there is no file. Throws
    // std::runtime_error when the file is there but cannot be read.
    std::vector<Entry> entries() const;
    // Once the book holds them: the file goes. Throws when it stays.
    void clear();

private:
    QString path_;
};

}
