/*
 * Decides whether a letter may go to the current row, and whether a typed address may be its
 * recipient. letter_refusal picks the seller or buyer chain of rules by view, and each chain
 * returns the first rule that refuses, in a fixed order. recipient_problem checks a recipient in
 * turn for a line break, then emptiness, then anything but one bare address, with its own message
 * for a legal address that begins with "-" or holds "?". check_for_valid_email shows the refusal
 * and empties the letter's boxes, so after a false return the letter's text, subject and covered
 * auctions are gone.
 */
#include "letters/letter_checks.h"

#include "core/prompter.h"
#include "core/status_model.h"
#include "platform/net/mail_client.h"

namespace gavelry::letters {

namespace {

// The seller chain uses the first title and the buyer chain the second; they differ only in
// capitals.
const QString unable_to_mail = QStringLiteral("Unable to Mail");
const QString unable_to_mail_small = QStringLiteral("Unable to mail");
const QString unfinished = QStringLiteral("You can't send mail to unfinished auctions.");

// Either a line feed or a carriage return counts, so a lone "\r" is caught as well as "\r\n".
bool has_line_break(const QString& address)
{
    return address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r'));
}

// The `whose` text fills %1, so "buyer's" gives "The buyer's e-mail address holds a line break".
std::optional<LetterRefusal> address_refusal(const QString& address, const char* whose)
{
    if (!has_line_break(address))
        return std::nullopt;
    return LetterRefusal{QStringLiteral("The %1 e-mail address holds a line break, so no letter is sent to it: its lines "
                                        "run together may be someone else's address. Correct the address on the record "
                                        "page, then try again.")
                             .arg(QLatin1String(whose)),
                         unable_to_mail};
}

// The order decides which box is shown: unfinished, no bids, a Dutch bid id, a broken address, and
// only then the reserve warning. The unfinished refusal alone sets clears_winning; the reserve box
// is marked a warning and keeps the recipient.
std::optional<LetterRefusal> seller_refusal(const CheckedRow& row)
{
    if (!row.completed)
        return LetterRefusal{unfinished, unable_to_mail, false, true, false};
    // A row whose email holds the stored no-bids text has no buyer to write to.
    if (row.email == core::stored_text::no_bids)
        return LetterRefusal{QStringLiteral("You can't send mail to an auctions with no bids."), unable_to_mail};
    // contains() is case-sensitive, so both capitalisations are tested.
    if (row.id.contains(QLatin1String("Dutch bid")) || row.id.contains(QLatin1String("Dutch Bid")))
        return LetterRefusal{QStringLiteral("You can't send mail without importing Dutch Bidders first."), unable_to_mail};
    if (auto refusal = address_refusal(row.email, "buyer's"))
        return refusal;
    if (!row.reserve_met)
        return LetterRefusal{QStringLiteral("Note that the reserve was not met on this auction"), QStringLiteral("Warning"),
                             true, false, true};
    return std::nullopt;
}

// Completion, then both seller fields filled, then the seller's address free of line breaks, then
// the high bidder check. None of these refusals sets a flag, so the recipient is emptied too.
std::optional<LetterRefusal> buyer_refusal(const CheckedRow& row)
{
    if (!row.completed)
        return LetterRefusal{unfinished, unable_to_mail};
    if (row.seller_id_text.isEmpty() || row.seller_email_text.isEmpty())
        return LetterRefusal{QStringLiteral("You need to have the Email and Id Fields entered before you can send an email."),
                             unable_to_mail_small};
    if (auto refusal = address_refusal(row.seller_email_text, "seller's"))
        return refusal;
    // An exact, case-sensitive match with the account's userid passes, as does any text containing
    // "Dutch Bidder".
    if (row.high_bidder_text != row.account_userid && !row.high_bidder_text.contains(QLatin1String("Dutch Bidder")))
        return LetterRefusal{QStringLiteral("You cannot email if you are not the high bidder."), unable_to_mail_small};
    return std::nullopt;
}

}

// The line break is tested on the raw address before trimming, since trimmed() strips a trailing
// "\n" and would hide it.
std::optional<RecipientRefusal> recipient_problem(const QString& address)
{
    if (has_line_break(address))
        return RecipientRefusal{
            QStringLiteral("the recipient holds a line break"),
            QStringLiteral("The e-mail address \"%1\" holds a line break, so it is not used as a recipient: its lines run "
                           "together may be someone else's address. Correct the address, then send again.")
                .arg(QString(address).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' ')))};
    // Surrounding blanks go before the other checks, so an address of only spaces counts as no
    // recipient.
    const QString shown = address.trimmed();
    if (shown.isEmpty())
        return RecipientRefusal{QStringLiteral("the letter has no recipient"),
                                QStringLiteral("The letter has no recipient. Enter the e-mail address, then send again.")};
    // One legal address that a mail program could take for an option ("-")
    // or for the start of the letter's fields ("?"): never handed on.
    if (!net::is_single_address(shown) && (shown.startsWith(QLatin1Char('-')) || shown.contains(QLatin1Char('?')))) {
        QString plain = shown;
        plain.replace(QLatin1Char('?'), QLatin1Char('x'));
        if (plain.startsWith(QLatin1Char('-')))
            plain[0] = QLatin1Char('x');
        if (net::is_single_address(plain))
            return RecipientRefusal{
                QStringLiteral("the recipient begins with \"-\" or holds \"?\", which is refused for safety"),
                QStringLiteral("\"%1\" is one e-mail address, but it begins with \"-\" or holds \"?\": a mail program could take "
                               "it for an instruction instead of an address, so no letter is sent to it. Ask the person for another "
                               "address or write from your own mail program.")
                    .arg(shown)};
    }
    // Two addresses, or a name with one: the mail layer takes one bare address.
    if (!net::is_single_address(shown))
        return RecipientRefusal{QStringLiteral("the recipient is not one e-mail address"),
                                QStringLiteral("\"%1\" is not one e-mail address, so no letter is sent to it: a letter goes to "
                                               "one recipient. Correct the address, then send again.")
                                    .arg(shown)};
    return std::nullopt;
}

// Keeps only the full text, dropping the short fault meant for the status bar.
std::optional<QString> recipient_refusal(const QString& address)
{
    const auto problem = recipient_problem(address);
    return problem ? std::optional<QString>(problem->text) : std::nullopt;
}

// The seller view runs the seller rules; any other view runs the buyer rules.
std::optional<LetterRefusal> letter_refusal(const CheckedRow& row)
{
    return row.view == LetterView::seller ? seller_refusal(row) : buyer_refusal(row);
}

bool check_for_valid_email(const CheckedRow& row, core::Prompter& prompter, ComposedLetter& letter)
{
    const auto refusal = letter_refusal(row);
    if (!refusal)
        return true;
    // The box is shown before the letter is touched; the reserve warning also ends here and
    // returns false.
    prompter.critical(refusal->prompt, refusal->title);
    // Only the unfinished seller auction clears the winning flag.
    if (refusal->clears_winning)
        letter.pending.winning = false;
    letter.body.clear();
    // Only the reserve warning keeps the row's email as recipient; every other refusal blanks it.
    letter.recipient = refusal->keeps_recipient ? row.email : QString();
    letter.subject.clear();
    // The covered auctions are forgotten on every refusal, as the body and subject are.
    letter.forget_covered();
    return false;
}

}
