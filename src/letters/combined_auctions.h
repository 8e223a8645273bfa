#pragma once

#include "letters/composed_letter.h"

#include <QDate>
#include <QString>
#include <set>
#include <vector>

namespace gavelry::core {
class Prompter;
}
namespace gavelry::db {
class Database;
}

namespace gavelry::letters {

// The stages by which a counterpart's auctions are gathered into one letter.
enum class LetterStage {
    winning,        // ended, not contacted, not paid, not complete
    response_count, // contacted, no response yet, not paid
    payment,        // contacted, responded, not paid
    goods,          // contacted, paid, not complete
};

// The rows of a stage, as a WHERE part over seller or Bidder (no values).
QString stage_condition(LetterStage stage);

// The quantity an item line prints, as a column expression over seller or
// Bidder. A sale row of a listing that sells more than once holds what the
// buyer bought in quantity_sold, its Quantity empty; any other seller row
// reads quantity_sold in the winning letter and Quantity in the others, the
// other field standing in when that one is empty.
QString letter_quantity(LetterView view, bool winning_letter);

// One covered auction, as the letters read it.
struct CoveredAuction {
    qint64 rowid = 0;
    QString item;
    QString title;
    QVariant quantity; // as letter_quantity reads it
    core::Money price;
    bool taxable = false;
    QString id;
    QString email; // the counterpart's address as stored
    QString currency; // of the row's site (ISO code), empty where the book knows none
};

// The counterpart's auctions at one stage, over every account and site, in
// the order the rows were written, with their exact sums (an empty amount
// counts 0).
struct CombinedAuctions {
    qint64 count = 0;
    core::Money price;
    core::Money shipping;
    core::Money insurance;
    core::Money price_tax;
    core::Money shipping_tax;
    core::Money insurance_tax;
    std::vector<CoveredAuction> rows;
    // The currencies of the rows' sites, where the book knows them.
    std::set<QString> currencies;
};

// Gathers the auctions of the counterpart with this e-mail (compared without
// regard to case) at the stage. Buyer view: the payment stage's price is the
// price plus the shipping, and shipping stays 0; the goods stage fills the
// count alone.
CombinedAuctions how_many_auctions(db::Database& db, LetterView view, LetterStage stage, const QString& key);

// The Response box of the seller page was ticked for the buyer with this
// e-mail: when other auctions of the buyer wait for their response, asks
// whether they take the same status, and on Yes sets Response and today's
// status date on every contacted, unpaid, unfinished auction of the buyer.
// Returns the number of rows written.
qint64 offer_response_to_other_auctions(db::Database& db, core::Prompter& prompter, const QString& buyer_email,
                                        const QDate& today);

// "This person is the winner of N auctions. …" for a letter covering more
// than one auction; empty otherwise.
QString combined_status_text(qint64 count);

}
