#pragma once

#include "letters/bulk_queue.h"
#include "letters/composed_letter.h"

#include <QString>

namespace gavelry::letters {

// What one letter is, whichever road it takes (Send Now, the queue, a bulk
// run, the lists kept beside the book): its kind (the note it leaves, the
// same on Send Now and in the queue), the auctions it covers (where its marks
// live), and what it says: recipient, subject and text. Two letters are one
// only when all of these agree; a reply with another subject or other words
// is another letter.
struct LetterIdentity {
    QString kind;
    // Hex SHA-256 of the recipient, the subject and the text.
    QString words;

    // The mark the letter leaves on each auction it covers.
    QString mark() const { return kind + QLatin1Char('\t') + words; }
    // A mark written before subjects counted names the kind and the recipient
    // and text alone: it is taken for this letter, a question too many rather
    // than one too few.
    bool named_by(const QString& mark) const;

private:
    friend LetterIdentity identity_of(const QString&, const QString&, const QString&, const QString&);
    QString older_mark_;
};

// `note` is the note the letter leaves on its auctions (empty: the undefined
// status letter's).
LetterIdentity identity_of(const QString& note, const QString& recipient, const QString& subject, const QString& text);
LetterIdentity identity_of(const ComposedLetter& letter);

// What a letter says, as a hex digest. Line ends, no-break spaces, the case of
// the address and the apostrophes the queue takes out of a subject aside: the
// queue keeps the letter as composed, the letter box gives plain line feeds
// and spaces (French amounts hold no-break spaces).
QString letter_words(const QString& recipient, const QString& subject, const QString& text);

// A record of a queued letter (its row id kept beside it) names the row's
// letter: the words are its own, or, in a record written before subjects
// counted the same way, its exact recipient, subject and text.
bool record_names(const QString& words, const QueuedLetter& letter);

// Asked before a letter that went already goes again, by Send Now or into
// the queue; No the default.
QString sent_already_question();

}
