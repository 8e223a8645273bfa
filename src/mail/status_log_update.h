#pragma once

#include "letters/bulk_queue.h"
#include "letters/composed_letter.h"

#include <QDateTime>
#include <QString>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// The note a sent letter leaves: the composer's note (or "Undefined Status
// Letter sent ") with the date and time of the send. The letter's own note
// is left alone, so a second send is not dated twice.
QString dated_note(const core::AppContext& ctx, const letters::ComposedLetter& letter, const QDateTime& sent);

// The letter as its copy in Comments holds it: CR LF line ends throughout,
// whatever the text box (LF) or a stored letter used.
QString comments_text(const QString& letter);

// Records a sent letter on the auctions it covers, all in one transaction:
// each covered row of that counterpart (each once) gets the note before its
// status_log and, when asked, the letter above its Comments; the stage the
// letter was composed for moves on for every ended auction of the
// counterpart, and its pending flag is cleared. The letter is decided: its
// marks leave its auctions, and a copy of it waiting in the queue leaves
// with its notes written on the auctions this letter did not cover. Nothing
// is changed when any write fails; throws db::DbError then.
void update_status_log(core::AppContext& ctx, letters::ComposedLetter& letter, const QString& note, bool copy_to_comments,
                       const QDateTime& sent);

// A queued letter that went or is recorded as sent, inside the caller's
// transaction: every auction of its notes but those in `noted` ("seller|item"
// or "Bidder|item", already noted by the same letter) gets its first note
// dated today (and, when asked, the letter in Comments); its marks leave
// the auctions, and it leaves the queue with its notes. Throws.
void record_queued_letter(core::AppContext& ctx, const letters::QueuedLetter& letter, const QStringList& noted = {});

}
