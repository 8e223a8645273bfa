#pragma once

#include "letters/composed_letter.h"

#include <QByteArray>
#include <QString>
#include <QVariantList>
#include <vector>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::letters {

// The two ticks of the mail page that go with a queued letter.
struct BulkChoices {
    bool send_cc = false;       // "Send CC to myself"
    bool copy_comments = false; // "Copy email to comments"
};

// One queued letter (a Bulk row with bulkmail set).
struct QueuedLetter {
    qint64 id = 0;
    QString text;
    QString to;
    QString subject;
    bool send_cc = false;
    bool copy_comments = false;
};

// The bulk mail queue: letters kept to be sent later in one run, each with
// one status note per auction it covers. Queueing advances the auctions'
// status at once; the notes are written when the letter is sent.
class BulkQueue {
public:
    explicit BulkQueue(core::AppContext& ctx);

    // "Bulk Mail Send": queues the composed letter. The subject loses its
    // apostrophes (the letter's subject shows it). current_address is the
    // counterpart address of the view's current row, by which the status
    // advances. A Send Now of this letter whose answer was lost goes into the
    // queue with it, so the run asks before sending it. True when the letter
    // was queued.
    bool set_bulk_mail(ComposedLetter& letter, BulkChoices choices, const QString& current_address);

    // The queued letters of the current account and site, in stored order.
    // A letter a run delivered is never among them, whether or not the book
    // could take it in yet.
    std::vector<QueuedLetter> queued_letters();
    // Letters a run delivered while the book could not take them out of the
    // queue (kept beside the book, SentLetterJournal) leave it now, marked as
    // sent on their auctions; the next run writes their notes. Throws when
    // the book or the list beside it refuses.
    void take_in_delivered();
    // The same at every other read or write of the queue: a busy book is not
    // waited for, and what it refuses waits for the next chance.
    void try_take_in_delivered();
    // A row deleted in the queue grid: the letter and exactly its notes
    // (a lost sending's attempt goes back to its auctions).
    void delete_letter(qint64 id);
    // "Delete All": after the question, the current account's and site's
    // letters and their notes; saved feedback comments stay. True on Yes.
    // A letter a run delivered is recorded as sent first (throws when it
    // cannot be), never deleted.
    bool delete_all();

private:
    void advance_status(ComposedLetter& letter, const QString& current_address);

    core::AppContext& ctx_;
};

}
