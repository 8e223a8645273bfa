#pragma once

#include "letters/composed_letter.h"

#include <QString>
#include <optional>

namespace gavelry::core {
class Prompter;
}

namespace gavelry::letters {

// What the checks read of the current row: the seller rules read the seller
// row, the buyer rules the record panel's texts and the account shown.
struct CheckedRow {
    LetterView view = LetterView::seller;
    bool completed = false;
    // Seller view.
    QString email;
    QString id;
    bool reserve_met = false;
    // Buyer view: seller_id_txt, seller_email_txt, id_pnl(1), Userid_lst.
    QString seller_id_text;
    QString seller_email_text;
    QString high_bidder_text;
    QString account_userid;
};

struct LetterRefusal {
    QString prompt;
    QString title;
    bool warning = false;          // the reserve box: "Warning" rather than a refusal title
    bool clears_winning = false;   // the unfinished seller auction
    bool keeps_recipient = false;  // the reserve box puts the buyer's address in the recipient box
};

// Why an address cannot be a recipient, in a few words for the status bar
// and in full for a box: one holding a line break is refused, as its lines
// run together may be someone else's address, and so is anything but one
// bare address (none, two, a name with one), which no mail road sends.
struct RecipientRefusal {
    QString fault;
    QString text;
};
std::optional<RecipientRefusal> recipient_problem(const QString& address);
// The full text of recipient_problem. Nullopt: it may be a recipient.
std::optional<QString> recipient_refusal(const QString& address);

// The first rule that refuses a letter to this row, if any.
std::optional<LetterRefusal> letter_refusal(const CheckedRow& row);

// Runs the rules: on a refusal shows its critical box, empties the letter
// boxes (the reserve box leaves the buyer's address as recipient), and
// returns false. True: the letter may go ahead and nothing changed.
bool check_for_valid_email(const CheckedRow& row, core::Prompter& prompter, ComposedLetter& letter);

}
