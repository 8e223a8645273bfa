#include "mail/letter_sender.h"

#include "core/app_context.h"
#include "letters/bulk_queue.h"
#include "letters/kept_attempts.h"
#include "letters/letter_checks.h"
#include "letters/letter_identity.h"
#include "letters/sent_letter_journal.h"
#include "mail/book_cause.h"
#include "mail/sent_now_journal.h"
#include "mail/smtp_letter.h"
#include "mail/status_log_update.h"
#include "platform/cause/cause_words.h"

#include <QProcess>
#include <algorithm>
#include <optional>

namespace gavelry::mail {

namespace {

// An address with a line break is never handed on: the mail layer would run
// its lines together into another address.
void check_recipient(const QString& recipient)
{
    if (const auto refusal = letters::recipient_refusal(recipient))
        throw net::MailError(*refusal);
}

const QString pop_error = QStringLiteral("POP3/SMTP mail error. Error message is ");

core::Outcome status_text(const QString& text)
{
    core::Outcome said;
    said.status = text;
    return said;
}
const QString mapi_error = QStringLiteral("Mapi Mail error - message is: ");

class BusyLink {
public:
    explicit BusyLink(const std::function<void(bool)>& set_busy) : set_busy_(set_busy)
    {
        if (set_busy_)
            set_busy_(true);
    }
    ~BusyLink()
    {
        if (set_busy_)
            set_busy_(false);
    }
    BusyLink(const BusyLink&) = delete;
    BusyLink& operator=(const BusyLink&) = delete;

private:
    const std::function<void(bool)>& set_busy_;
};

}

QStringList xdg_email_arguments(const letters::ComposedLetter& letter, const QString& cc)
{
    // One mailto: URL built here: xdg-email passes such an argument on as it
    // is, so nothing in the address or the text can add recipients or files.
    return {net::mailto_url(letter.recipient, cc, letter.subject, letter.body)};
}

LetterSender::LetterSender(core::AppContext& ctx, SendLinks links, net::MailClient::Options mail_options)
    : ctx_(ctx), links_(std::move(links)), client_(std::move(mail_options))
{
}

void LetterSender::ctToolBar4_ButtonClick(int button, letters::ComposedLetter& letter, const SendChoices& choices)
{
    if (button != 1)
        return;
    // A letter that went before and waits for its status is not sent a
    // second time; letters whose status waited get it now.
    if (letter.pending.any()) {
        for (const QString& item : letter.covered_items()) {
            if (const auto waiting = waiting_letter_text(ctx_, item, letter.counterpart_email, &letter.pending)) {
                settle_sent_now_letters(ctx_);
                fail(*waiting);
                return;
            }
        }
    }
    settle_sent_now_letters(ctx_);
    letters::KeptAttempts(ctx_).settle();
    // A queued copy a run delivered leaves the queue, marked as sent.
    letters::BulkQueue(ctx_).try_take_in_delivered();
    bool mapi = false;
    try {
        mapi = read_mail_account(ctx_).mapi_compliant;
    } catch (const std::exception& e) {
        ctx_.outcome.report(status_text(cause::ending(pop_error + QString::fromUtf8(e.what()))));
        return;
    }
    // The mail server may already have this letter: it goes again only when
    // the seller says so; otherwise it is recorded as sent.
    if (unanswered(letter)) {
        if (!ask(send_again_question())) {
            after_send(letter, choices, QStringLiteral("Recorded as sent, not sent again: the letter to ") + letter.recipient);
            return;
        }
    } else if (letters::KeptAttempts(ctx_).sent(letter) || sent_beside_the_book(letter)) {
        // It went and is recorded (or a list beside the book says so): No
        // leaves everything as it is.
        if (!ask(letters::sent_already_question())) {
            ctx_.outcome.report(status_text(QStringLiteral("Not sent again: the letter to %1 has already been sent.").arg(letter.recipient)));
            return;
        }
    }
    if (mapi)
        send_mapi_mail(letter, choices);
    else
        send_pop_mail(letter, choices);
}

bool LetterSender::ask(const QString& question)
{
    return ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Send Now"), question, core::PromptButtons::YesNoDefaultNo)
        == core::PromptAnswer::Yes;
}

void LetterSender::send_pop_mail(letters::ComposedLetter& letter, const SendChoices& choices)
{
    std::optional<CopyFailure> copy_refused;
    try {
        check_recipient(letter.recipient);
        BusyLink busy(links_.set_busy);
        const MailAccount account = read_mail_account(ctx_);
        const net::MailMessage message = smtp_letter(account, letter.recipient, letter.subject, letter.body, choices.cc_to_self);
        ctx_.status_bar.show_status(QStringLiteral("Sending mail ") + letter.recipient + QStringLiteral(" .... please wait"));
        try {
            smtp_send(ctx_, client_, account, message);
        } catch (const net::MailError& e) {
            if (!e.answer_lost())
                throw;
            const bool kept = keep_unanswered(letter, true);
            fail(pop_error + e.text()
                 + (kept ? QStringLiteral(".\nThe next Send Now of this letter asks before sending it again.")
                         : QStringLiteral(".\nThe next Send Now of this letter asks before sending it again while the program runs; "
                                          "the attempt could not be kept for a restart.")));
            return;
        }
        // The letter went: its copy never decides it.
        try {
            smtp_send_copy(ctx_, client_, account, message);
        } catch (const std::exception& e) {
            copy_refused = copy_failure(e);
        }
    } catch (const std::exception& e) {
        fail(pop_error + QString::fromUtf8(e.what()));
        return;
    }
    after_send(letter, choices, QStringLiteral("Mail sent successfully to ") + letter.recipient, copy_refused);
}

void LetterSender::send_mapi_mail(letters::ComposedLetter& letter, const SendChoices& choices)
{
    try {
        check_recipient(letter.recipient);
        const MailAccount account = read_mail_account(ctx_);
        const QStringList arguments = xdg_email_arguments(letter, choices.cc_to_self ? account.user_email : QString());
        // The mail program stays open while the person writes: it is not
        // waited for, and the question below comes at once.
        if (!QProcess::startDetached(mail_program_, arguments))
            throw net::MailError(QStringLiteral("the mail program could not be started: ") + mail_program_);
    } catch (const std::exception& e) {
        fail(mapi_error + QString::fromUtf8(e.what()));
        return;
    }
    // The desktop's mail program does not tell whether the letter left.
    if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Send Now"), QStringLiteral("Did you send the letter?"),
                              core::PromptButtons::YesNoDefaultNo)
        != core::PromptAnswer::Yes)
        return;
    after_send(letter, choices, QStringLiteral("Mail sent successfully via MAPI to ") + letter.recipient);
}

void LetterSender::fail(const QString& text)
{
    // A cause closes the sentence, whichever layer worded it.
    const QString said = cause::ending(text);
    ctx_.outcome.report({said, said, QStringLiteral("Send Now")});
}

namespace {

// The letter by its auctions and what it is (its identity's mark).
QStringList covered_rows_keys(const letters::ComposedLetter& letter)
{
    const QString mark = letters::letter_mark(letter);
    QStringList keys{QStringLiteral("to|") + mark};
    for (const QString& item : letter.covered_items())
        keys << QStringLiteral("%1|%2|%3|%4")
                    .arg(letter.view == letters::LetterView::seller ? QStringLiteral("seller") : QStringLiteral("Bidder"), item,
                         letter.counterpart_email.toLower(), mark);
    return keys;
}

}

bool LetterSender::keep_unanswered(const letters::ComposedLetter& letter, bool keep)
{
    // Nothing to clear is no write: a busy book is not waited for.
    if (!keep && !unanswered(letter))
        return true;
    for (const QString& key : covered_rows_keys(letter)) {
        if (keep)
            unanswered_.insert(key);
        else
            unanswered_.remove(key);
    }
    letters::KeptAttempts attempts(ctx_);
    if (keep)
        return attempts.keep(letter);
    attempts.clear(letter);
    return true;
}

bool LetterSender::unanswered(const letters::ComposedLetter& letter) const
{
    for (const QString& key : covered_rows_keys(letter))
        if (unanswered_.contains(key))
            return true;
    return letters::KeptAttempts(ctx_).kept(letter);
}

bool LetterSender::sent_beside_the_book(const letters::ComposedLetter& letter) const
{
    try {
        // A Send Now of it whose status still waits for the book.
        const QString mark = letters::identity_of(letter).mark();
        const QStringList items = letter.covered_items();
        for (const SentNowJournal::Entry& e : SentNowJournal(ctx_.db_main.path()).entries())
            if (letters::identity_of(e.letter).mark() == mark && e.letter.view == letter.view
                && e.letter.counterpart_email.compare(letter.counterpart_email, Qt::CaseInsensitive) == 0
                && std::any_of(items.begin(), items.end(), [&](const QString& item) { return e.letter.covered_items().contains(item); }))
                return true;
    } catch (const std::exception&) {
        // Its letters are never offered while the list cannot be read.
    }
    std::vector<letters::QueuedLetter> copies;
    try {
        copies = letters::KeptAttempts(ctx_).copies_in_queue(letter);
    } catch (const std::exception&) {
        // A book that cannot be read: the run's list alone cannot name the letter.
        return false;
    }
    if (copies.empty())
        return false;
    try {
        // A queued copy a run delivered while the book could not take it out of the queue.
        const auto sent = letters::SentLetterJournal(ctx_.db_main.path()).entries();
        return std::any_of(copies.begin(), copies.end(), [&](const letters::QueuedLetter& copy) {
            return std::any_of(sent.begin(), sent.end(), [&](const letters::SentLetterJournal::Entry& e) { return e.names(copy); });
        });
    } catch (const std::exception&) {
        // The list of letters a run sent cannot be read: a question too many.
        return true;
    }
}

void LetterSender::after_send(letters::ComposedLetter& letter, const SendChoices& choices, const QString& sent_text,
                              const std::optional<CopyFailure>& copy_refused)
{
    const QDateTime sent = ctx_.clock.now();
    const QString note = dated_note(ctx_, letter, sent);
    // Recorded as sent before its status is written, so that a book that
    // refuses the status never has the letter offered and sent again.
    SentNowJournal journal(ctx_.db_main.path());
    std::optional<QString> key;
    QString unrecorded;
    try {
        key = journal.record(letter, note, choices.copy_to_comments, sent);
    } catch (const std::exception& e) {
        unrecorded = QString::fromUtf8(e.what());
    }
    const QString copy_text = copy_refused ? copy_failure_text(*copy_refused) : QString();
    // Sent or recorded as sent: no question before it any more.
    keep_unanswered(letter, false);
    // A letter of no stage (a feedback request, a blank letter) moves no
    // status: its note is what it wrote.
    const bool moves_status = letter.pending.any();
    try {
        update_status_log(ctx_, letter, note, choices.copy_to_comments, sent);
        if (key)
            journal.remove(*key);
        if (copy_refused)
            fail(QStringLiteral("Mail sent to ") + letter.recipient
                 + (moves_status ? QStringLiteral(" and the auction status updated. ") : QStringLiteral(" and its note written. "))
                 + copy_text);
        else
            ctx_.outcome.report(status_text(sent_text));
    } catch (const std::exception& e) {
        // Never the mail error's words: the letter must not go twice.
        QString kept;
        if (!key)
            kept = QStringLiteral("\nIt could not be recorded as sent either (") + unrecorded + QStringLiteral("): do not send it again.");
        else if (letter.pending.any())
            kept = QStringLiteral("\nThe letter is recorded as sent and is not offered again; its status is written at the next chance.");
        else
            // A letter of no stage is offered again whenever asked for.
            kept = QStringLiteral("\nThe letter is recorded as sent and its note is written on its auctions at the next chance. "
                                  "This letter is still offered: do not send it again.");
        fail(QStringLiteral("Mail sent, but the auction status could not be updated: ") + cause::ending(book_cause(e)) + kept
             + (copy_refused ? QStringLiteral("\n") + copy_text : QString()));
    }
    if (links_.view_back)
        links_.view_back(letter.letter_items.value(0));
}

}
