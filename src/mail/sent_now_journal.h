#pragma once

#include "letters/composed_letter.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// Letters Send Now handed over whose auction status the book has not taken
// yet: kept in a small file beside the book, so that a letter that went is
// never offered again as unsent, and its status is written later.
class SentNowJournal {
public:
    explicit SentNowJournal(const QString& book_path);

    struct Entry {
        QString key;
        letters::ComposedLetter letter;
        QString note;
        bool copy_to_comments = false;
        QDateTime sent;
    };

    const QString& path() const { return path_; }
    // Adds the letter, written whole to disk before it returns; its key.
    // Throws std::runtime_error when the file cannot be written.
    QString record(const letters::ComposedLetter& letter, const QString& note, bool copy_to_comments, const QDateTime& sent);
    // None when there is no file. Throws when it is there but unreadable.
    std::vector<Entry> entries() const;
    // The entry leaves; the file goes with the last one. Throws when it stays.
    void remove(const QString& key);

private:
    void write(const std::vector<Entry>& entries);

    QString path_;
};

// Writes the status of every letter that waits for the book, oldest first,
// each in its own transaction; stops at the first the book refuses. True
// when any was written.
bool settle_sent_now_letters(core::AppContext& ctx);
// The same, but throws what stopped it: a bulk run must not start while a
// letter Send Now sent may still wait in its queue.
void write_sent_now_letters(core::AppContext& ctx);

// The letter of this stage that went to `email` about `item` and still waits
// for its status: what the seller is told instead of offering it again.
std::optional<QString> waiting_letter_text(core::AppContext& ctx, const QString& item, const QString& email,
                                           const letters::PendingFlags* stage = nullptr);

}
