#pragma once

#include "letters/bulk_queue.h"
#include "mail/mail_account.h"
#include "platform/net/mail_client.h"

#include <QSet>
#include <QStringList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

using BulkLetter = letters::QueuedLetter;

// How a bulk run hands over each letter. send throws (any std::exception)
// when the letter did not go; its text follows failure_prefix. send_copy
// sends the copy to self where it is a message of its own, after the letter.
class BulkTransport {
public:
    virtual ~BulkTransport() = default;
    virtual void send(const BulkLetter& letter) = 0;
    virtual void send_copy(const BulkLetter&) {}
    virtual QString success_text(const QString& to) const = 0;
    virtual QString failure_prefix() const = 0;
    // What the status bar says when the queue holds nothing to send.
};

// send_bulk_pop_mail: one SMTP session per letter, then the copy to self
// (named in the letter's Cc) as a message of its own.
class SmtpBulkTransport final : public BulkTransport {
public:
    SmtpBulkTransport(core::AppContext& ctx, net::MailClient::Options options = {});
    void send(const BulkLetter& letter) override;
    void send_copy(const BulkLetter& letter) override;
    QString success_text(const QString& to) const override;
    QString failure_prefix() const override;

private:
    core::AppContext& ctx_;
    net::MailClient client_;
};

// send_bulk_mapi_mail: each message handed to a sendmail-compatible program
// ("program -t -i") on its input; the copy to self is a message of its own.
// A program that read the whole letter but has not finished within `limit`
// may have sent it: its answer is lost (the attempt is kept). One that did
// not read it all did not take it.
class SendmailBulkTransport final : public BulkTransport {
public:
    SendmailBulkTransport(core::AppContext& ctx, QString program, std::chrono::seconds limit = std::chrono::seconds(120));
    void send(const BulkLetter& letter) override;
    void send_copy(const BulkLetter& letter) override;
    QString success_text(const QString& to) const override;
    QString failure_prefix() const override;

private:
    void pipe(const QString& to, const BulkLetter& letter);

    core::AppContext& ctx_;
    QString program_;
    std::chrono::seconds limit_;
};

// The message a sendmail program reads: LF line ends; From carries the
// account's address, as on the SMTP road.
QByteArray sendmail_message(const MailAccount& account, const QString& to, const QString& subject, const QString& text);

// What a run needs of the window. An unset link does nothing.
struct BulkRunLinks {
    std::function<void(bool busy)> set_busy;
    // The queue grid shows the queue again.
    std::function<void()> queue_changed;
};

// "Send Bulk Mail Now": sends the current account's and site's queue as it
// stands at the start, one letter after the other. A letter that went is
// taken out of the queue at once, in a transaction of its own, so that no
// later failure can send it twice; then it leaves its note (with the date)
// on top of its auctions' status logs, and when asked a copy of itself in
// their Comments, and it and its notes leave the book together. Letters that
// went but whose notes could not be written are noted first by the next run;
// one that went while the book could not be written at all is recorded as
// sent in a file beside the book, which the next run reads before its queue.
// The first failure ends the run with the letter and those after it still
// queued, and shows a box as well as the status text naming the letter that
// failed and those still queued. A refused copy to self is no failure: every
// letter goes, and the copies that did not are named in one box at the end.
// A letter whose sending lost the server's answer keeps the attempt in its
// queue row (beside the book when the book refuses it); the next run asks
// once, for all such letters, whether they go again or are recorded as sent.
// True when every letter went.
class BulkMailRun {
public:
    BulkMailRun(core::AppContext& ctx, BulkRunLinks links = {});

    bool run(BulkTransport& transport);
    // The transport the account's mapi_compliant names.
    bool send_bulk_mail_now(net::MailClient::Options options = {});

private:
    // Takes the sent letter out of the queue; when the book refuses, records
    // it as sent beside the book. What the user is told then, else nothing.
    std::optional<QString> mark_sent(const BulkLetter& letter);
    void apply_notes_and_remove(const BulkLetter& letter);
    void fail(const QString& text);
    std::vector<BulkLetter> sent_letters_without_notes();
    // Queue rows whose last sending lost the server's answer (in the book,
    // and held for this run when the book would not take the mark), or
    // whose auctions hold the mark of a Send Now of the same letter.
    void keep_unanswered(const BulkLetter& letter);
    bool unanswered(const BulkLetter& letter) const;
    // Asks about the queued letters that may have gone; those the seller does
    // not send again are recorded as sent and leave `queue` (their addresses
    // go into `recorded`). False when the run stops there (told already).
    bool settle_unanswered(std::vector<BulkLetter>& queue, QStringList& recorded);

    core::AppContext& ctx_;
    BulkRunLinks links_;
    // Id and digest: a row id freed by a deleted letter may come back.
    QSet<QString> unanswered_;
};

}
