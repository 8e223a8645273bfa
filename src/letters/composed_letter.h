#pragma once

#include "core/money.h"

#include <QString>
#include <QStringList>

namespace gavelry::letters {

// Which side writes: the seller to the buyer (table seller, address in Email)
// or the buyer to the seller (table Bidder, address in Seller_email).
enum class LetterView { seller, buyer };

// The stage a letter advances once it has been sent or queued. At most one
// pending flag is set; none means the letter advances no status.
struct PendingFlags {
    bool winning = false; // sets Contact
    bool payment = false; // sets Payment
    bool goods = false;   // sets Trans_comp

    void clear() { winning = payment = goods = false; }
    bool any() const { return winning || payment || goods; }
    bool operator==(const PendingFlags&) const = default;
};

// The letter as composed, with everything that sending, queueing and printing
// need. Body lines end in CR LF.
struct ComposedLetter {
    LetterView view = LetterView::seller;
    QString body;      // the letter box (element 0)
    QString recipient; // the recipient box (element 1)
    QString subject;   // the subject box (element 3)

    PendingFlags pending;

    // Number of covered auctions; letter_items holds their item numbers from
    // index 0 and one empty entry after them (combined_count + 1 entries).
    qint64 combined_count = 0;
    QStringList letter_items;
    // The counterpart's e-mail as taken from the first covered row.
    QString counterpart_email;
    // The phrase sending puts, with the date and time, before the status log,
    // e.g. "Winning Bidder Letter mailed - ".
    QString status_log_note;

    // Combined totals of the covered auctions (seller-view winning letter).
    core::Money combined_price;
    core::Money combined_shipping;
    core::Money combined_insurance;
    core::Money combined_price_tax;
    core::Money combined_shipping_tax;
    core::Money combined_insurance_tax;

    // The covered item numbers, without the trailing empty entry.
    QStringList covered_items() const { return letter_items.mid(0, int(combined_count)); }

    // A letter that found no auction: nothing of it is left, neither the
    // boxes and the pending flags nor the auctions and the counterpart it
    // covered, so what is typed into the empty boxes is noted on no one.
    void clear_boxes_and_flags()
    {
        const LetterView side = view;
        *this = ComposedLetter();
        view = side;
    }
    // The boxes were emptied by a refusal: the auctions and the note of the
    // letter they held go with them.
    void forget_covered()
    {
        combined_count = 0;
        letter_items.clear();
        counterpart_email.clear();
        status_log_note.clear();
    }
};

}
