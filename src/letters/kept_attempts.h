#pragma once

#include "letters/bulk_queue.h"
#include "letters/composed_letter.h"

#include <QString>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::letters {

// A letter whose sending lost the mail server's answer may have gone: the
// attempt is kept with the letter, on the auctions a Send Now letter covers
// or on a queued letter's row, until the letter is sent or recorded as sent,
// so that it never goes again without a question. Where the book cannot take
// it (busy, full) it is kept in a small file beside the book, as the letters
// sent are, and the book takes it at the next chance: a restart asks too.
// A letter is found by what it is, never by its subject's text (which the
// queue changes): its auctions, its counterpart and its kind (the note it
// leaves, "Winning Bidder Letter mailed - ").
class KeptAttempts {
public:
    explicit KeptAttempts(core::AppContext& ctx);

    // Send Now's letter, by its covered auctions, counterpart and kind.
    // False when neither the book nor the file took it.
    bool keep(const ComposedLetter& letter);
    // Kept on its auctions, or on a queued letter of the same auctions and
    // kind whose bulk run lost the answer.
    bool kept(const ComposedLetter& letter) const;
    // Sent or recorded as sent: the marks go, and a queued letter of the
    // same auctions and kind that may have gone leaves the queue with its
    // notes (the letter is decided; Send Now writes its note). A book that
    // refuses keeps its marks (a question too many, never a letter sent
    // twice blind).
    void clear(const ComposedLetter& letter);
    // Bulk Mail Send: the attempt leaves the auctions with the letter, inside
    // the caller's transaction (which then marks the queue row); the file's
    // copy goes with forget() once that is committed. Queued letters keep
    // their marks.
    void clear_in_book(const ComposedLetter& letter);
    void forget(const ComposedLetter& letter);

    // A queued letter, by its row and what it says (a row id freed by a
    // deleted letter may come back for another).
    bool keep(const QueuedLetter& letter);
    bool kept(const QueuedLetter& letter) const;
    // The queue row carries its own mark away; the file's copy goes here.
    void forget(const QueuedLetter& letter);

    // What the file holds goes into the book, in one transaction; the file
    // goes once the book has it. A book that refuses leaves the file.
    void settle();

    QString path() const;

private:
    // Queued letters (still to be sent) whose notes are this letter's: the
    // same auctions, counterpart and kind; `marked` when their run lost the
    // answer (in the book, or beside it).
    struct QueuedCopy {
        QueuedLetter letter;
        bool marked = false;
    };
    std::vector<QueuedCopy> queued_copies(const ComposedLetter& letter) const;

    core::AppContext& ctx_;
};

}
