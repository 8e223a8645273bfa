#pragma once

#include "letters/bulk_queue.h"
#include "letters/composed_letter.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::letters {

// The mark a letter leaves on its auctions: its identity's (kind, recipient,
// subject and text). A reply typed anew to the same buyer about the same
// auction is another letter.
QString letter_mark(const ComposedLetter& letter);

// A letter whose sending lost the mail server's answer may have gone: the
// attempt is kept with the letter, on the auctions a Send Now letter covers
// or on a queued letter's row, until the letter is sent or recorded as sent,
// so that it never goes again without a question. Where the book cannot take
// it (busy, full) it is kept in a small file beside the book, as the letters
// sent are, and the book takes it at the next chance: a restart asks too.
// A letter is found by what it is (its mark, on the auctions it covers),
// never by its subject's text (which the queue changes). An auction holds
// the marks of every letter about it whose answer was lost.
class KeptAttempts {
public:
    explicit KeptAttempts(core::AppContext& ctx);

    // Send Now's letter, on its covered auctions. False when neither the
    // book nor the file took it.
    bool keep(const ComposedLetter& letter);
    // Kept on its auctions, or on a queued copy of it whose bulk run lost
    // the answer.
    bool kept(const ComposedLetter& letter) const;
    // Sent or recorded as sent: its marks go. A book that refuses keeps them
    // (a question too many, never a letter sent twice blind).
    void clear(const ComposedLetter& letter);
    // Its marks leave its auctions inside the caller's transaction (throws);
    // the file's copy goes with forget() once that is committed.
    void clear_in_book(const ComposedLetter& letter);
    void forget(const ComposedLetter& letter);
    // The queued letters that are this letter (kind, recipient, subject and
    // text the same, on one of its auctions), to be settled with it. Throws when the
    // book cannot be read.
    std::vector<QueuedLetter> copies_in_queue(const ComposedLetter& letter) const;

    // A letter that went or is recorded as sent leaves its mark on its
    // auctions, inside the caller's transaction (throws), so that it never
    // goes again, by Send Now or into the queue, without a question.
    void record_sent(const ComposedLetter& letter);
    void record_sent(const QueuedLetter& letter);
    // It went already (false when the book cannot be read).
    bool sent(const ComposedLetter& letter) const;

    // A queued letter, by its row and what it says (a row id freed by a
    // deleted letter may come back for another).
    bool keep(const QueuedLetter& letter);
    // Kept on its row, or on its auctions by a Send Now of it.
    bool kept(const QueuedLetter& letter) const;
    // Its marks leave its auctions, inside the caller's transaction (throws);
    // its row carries its own mark away.
    void clear_in_book(const QueuedLetter& letter);
    // The file's copies of its attempt go.
    void forget(const QueuedLetter& letter);
    // Queued letters that may have gone, taken out of the queue unsent (the
    // Bulk rows `which` selects, with `values`): the attempt goes back to
    // their auctions, inside the caller's transaction, so a Send Now of one
    // asks first.
    void return_to_auctions(const QString& which, const QVariantList& values);

    // What the file holds goes into the book, in one transaction; the file
    // goes once the book has it. A book that refuses leaves the file.
    void settle();

    QString path() const;

private:
    // Queued copies of the letter, `marked` when their run lost the answer
    // (in the book, or beside it).
    struct QueuedCopy {
        QueuedLetter letter;
        bool marked = false;
    };
    std::vector<QueuedCopy> queued_copies(const ComposedLetter& letter) const;

    core::AppContext& ctx_;
};

}
