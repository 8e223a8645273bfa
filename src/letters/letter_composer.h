#pragma once

#include "letters/combined_auctions.h"
#include "letters/composed_letter.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>
#include <stdexcept>

namespace gavelry::core {
class Prompter;
}
namespace gavelry::db {
class Database;
}

namespace gavelry::letters {

// The current auction as the record panel shows it.
struct CurrentAuction {
    LetterView view = LetterView::seller;
    qint64 rowid = 0;
    QString item;
    QString title;
    // email_pnl(0) in the seller view, seller_email_txt in the buyer view.
    QString key_email;
    QString seller_id_text;
    // shipping_price_txt(1): the buyer's winning letter stores it first.
    QString shipping_text;
    QString status_date; // as stored
    bool trans_comp = false;
};

// A letter at a stage found no auction of its counterpart at that stage.
class NoCoveredAuction : public std::runtime_error {
public:
    NoCoveredAuction() : std::runtime_error("no auction of the counterpart at this stage") {}
};

struct Composition {
    ComposedLetter letter;
    // The first covered auction, to be made current in the view again.
    qint64 first_rowid = 0;
    // The buyer's winning letter wrote the current row's shipping cost.
    bool shipping_written = false;
};

// Composes the letters from the book and the account's setup row. A refusal
// shows its box and gives nullopt, leaving the letter as it was; a stage
// with no auction throws NoCoveredAuction; a database failure throws DbError.
class LetterComposer {
public:
    LetterComposer(db::Database& db, core::Prompter& prompter, QLocale locale, QDate today, QString userid);

    std::optional<Composition> winning_bid_mail(const CurrentAuction& current);
    std::optional<Composition> payment_received_letter(const CurrentAuction& current);
    std::optional<Composition> goods_sent_letter(const CurrentAuction& current);
    std::optional<Composition> send_feedback_request_letter(const CurrentAuction& current);
    std::optional<Composition> send_blank_letter(const CurrentAuction& current, bool copy_comments);

    // "Qty. " stands in column 60 after the title; a title of 59 characters
    // or more keeps two blanks before it.
    static QString item_line(const QString& item, const QString& title, const QVariant& quantity);

private:
    bool refuse_missing_address(const CurrentAuction& current);
    CombinedAuctions covered(const CurrentAuction& current, LetterStage stage);
    QString setup(const char* field) const;
    bool setup_flag(const char* field) const;
    // An amount of one auction, in the currency of its site where the book
    // knows it, in the user's number form.
    QString money(core::Money m, const QString& currency) const;
    // A sum over the letter's auctions: in their currency when they share
    // one; over several, in the regional form with a note that says so.
    QString sum(core::Money m, const CombinedAuctions& c) const;
    QString head(const QString& notice, const QString& userid_separator = QStringLiteral(": ")) const;

    db::Database& db_;
    core::Prompter& prompter_;
    QLocale locale_;
    QDate today_;
    QVariantMap setup_;
};

}
