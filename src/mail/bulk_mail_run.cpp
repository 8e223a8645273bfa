#include "mail/bulk_mail_run.h"

#include "core/app_context.h"
#include "core/settings_store.h"
#include "letters/kept_attempts.h"
#include "letters/letter_checks.h"
#include "letters/letter_identity.h"
#include "letters/sent_letter_journal.h"
#include "mail/book_cause.h"
#include "mail/sent_now_journal.h"
#include "mail/smtp_letter.h"
#include "mail/status_log_update.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/record.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QDeadlineTimer>
#include <QScopeGuard>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace gavelry::mail {

namespace {

// What a run stopped after `stopped` says, with the letters it left in the
// queue named.
QString with_not_sent(QString said, const std::vector<BulkLetter>& queue, const BulkLetter& stopped)
{
    QStringList to;
    bool after = false;
    for (const BulkLetter& letter : queue) {
        if (after)
            to << letter.to;
        after = after || letter.id == stopped.id;
    }
    if (to.isEmpty())
        return said;
    if (!said.endsWith(QLatin1Char('.')))
        said += QLatin1Char('.');
    return said + QStringLiteral(" Not sent, still in the Bulk Mailing List: ") + to.join(QStringLiteral(", ")) + QLatin1Char('.');
}

// What a run stopped by the mail server at `stopped` says: the cause, the
// letter that failed and the letters still queued.
QString stopped_at(QString said, const std::vector<BulkLetter>& queue, const BulkLetter& stopped, bool may_have_gone)
{
    if (!said.endsWith(QLatin1Char('.')))
        said += QLatin1Char('.');
    said += may_have_gone ? QStringLiteral(" The letter to %1 may have gone; it stays in the Bulk Mailing List, and the next run asks "
                                           "before sending it again.")
                                .arg(stopped.to)
                          : QStringLiteral(" The letter to %1 was not sent; it stays in the Bulk Mailing List.").arg(stopped.to);
    return with_not_sent(said, queue, stopped);
}

// How this run holds a letter whose answer was lost: a row id freed by a
// deleted letter may come back for another.
QString held_key(const BulkLetter& letter)
{
    return QString::number(letter.id) + QLatin1Char(' ') + letters::letter_words(letter.to, letter.subject, letter.text);
}

// A copy to self that did not go, for the box at the end.
struct RefusedCopy {
    QString to;
    CopyFailure failure;
};

// A cause said of one letter, said of several ("refused them").
QString said_of_many(const QString& cause)
{
    const QString one = cause::mail_server_refused();
    return cause.startsWith(one) ? cause::mail_server_refused_many() + cause.mid(one.size()) : cause;
}

// The copies to self that did not go, in one box: the letters named, each
// cause said once (a run of many letters refused for one cause stays a
// short box).
QString copies_text(const std::vector<RefusedCopy>& copies)
{
    std::vector<std::pair<CopyFailure, QStringList>> by_cause;
    for (const RefusedCopy& c : copies) {
        auto same = std::find_if(by_cause.begin(), by_cause.end(), [&](const auto& g) {
            return g.first.cause == c.failure.cause && g.first.may_have_gone == c.failure.may_have_gone;
        });
        if (same == by_cause.end()) {
            by_cause.emplace_back(c.failure, QStringList());
            same = std::prev(by_cause.end());
        }
        if (!same->second.contains(c.to))
            same->second << c.to;
    }
    QStringList paragraphs;
    for (const auto& [failure, to] : by_cause) {
        const bool one = to.size() == 1;
        const QString what = failure.may_have_gone ? (one ? QStringLiteral("its copy to yourself may not have gone")
                                                          : QStringLiteral("their copies to yourself may not have gone"))
                                                   : (one ? QStringLiteral("its copy to yourself did not go")
                                                          : QStringLiteral("their copies to yourself did not go"));
        paragraphs << (one ? QStringLiteral("The letter to %1 went and is recorded as sent, but %2.").arg(to.front(), what)
                           : QStringLiteral("The letters to %1 went and are recorded as sent, but %2.").arg(to.join(QStringLiteral(", ")), what))
                + QLatin1Char('\n') + cause::sentence(one ? failure.cause : said_of_many(failure.cause));
    }
    return paragraphs.join(QStringLiteral("\n\n"));
}

QString one_line(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

}

SmtpBulkTransport::SmtpBulkTransport(core::AppContext& ctx, net::MailClient::Options options)
    : ctx_(ctx), client_(std::move(options))
{
}

void SmtpBulkTransport::send(const BulkLetter& letter)
{
    const MailAccount account = read_mail_account(ctx_);
    const net::MailMessage message = smtp_letter(account, letter.to, letter.subject, letter.text, letter.send_cc);
    ctx_.status_bar.show_status(QStringLiteral("Sending mail ") + letter.to + QStringLiteral(" .... please wait"));
    smtp_send(ctx_, client_, account, message);
}

void SmtpBulkTransport::send_copy(const BulkLetter& letter)
{
    if (!letter.send_cc)
        return;
    const MailAccount account = read_mail_account(ctx_);
    smtp_send_copy(ctx_, client_, account, smtp_letter(account, letter.to, letter.subject, letter.text, true));
}

QString SmtpBulkTransport::success_text(const QString& to) const
{
    return QStringLiteral("Mail sent successfully to ") + to;
}

QString SmtpBulkTransport::failure_prefix() const
{
    return QStringLiteral("POP3/SMTP mail error. Error message is ");
}

SendmailBulkTransport::SendmailBulkTransport(core::AppContext& ctx, QString program, std::chrono::seconds limit)
    : ctx_(ctx), program_(std::move(program)), limit_(limit)
{
}

QByteArray sendmail_message(const MailAccount& account, const QString& to, const QString& subject, const QString& text)
{
    const QString address = one_line(to);
    if (!net::is_single_address(address))
        throw net::MailError(QStringLiteral("the recipient must be one e-mail address: ") + address);
    const net::EncodedBody body = net::encode_body(text, "\n");
    QByteArray out = "From: " + net::sender_header(account.email_username, account.user_email, "\n") + "\n";
    out += "To: " + address.toUtf8() + "\n";
    out += "Subject: " + net::encode_header_word(one_line(subject), 9, "\n") + "\n";
    out += "MIME-Version: 1.0\nContent-Type: text/plain; charset=UTF-8\nContent-Transfer-Encoding: " + body.transfer_encoding + "\n\n";
    out += body.bytes;
    return out;
}

namespace {

// One end of a pipe, closed once.
class PipeEnd {
public:
    explicit PipeEnd(int fd) : fd_(fd) {}
    ~PipeEnd() { close(); }
    PipeEnd(const PipeEnd&) = delete;
    PipeEnd& operator=(const PipeEnd&) = delete;
    int fd() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

}

void SendmailBulkTransport::pipe(const QString& to, const BulkLetter& letter)
{
    const QByteArray message = sendmail_message(read_mail_account(ctx_), to, letter.subject, letter.text);
    // Named by its name alone: the seller's boxes show no machine path.
    const QString name = QFileInfo(program_).fileName();
    // The letter goes through a pipe whose unread bytes can be counted, however
    // the program reads it (its input, or /dev/stdin opened anew): a letter
    // left in the pipe was not taken, one read whole may have been.
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw net::MailError(QStringLiteral("the letter could not be made ready for the mail program"));
    PipeEnd reading(ends[0]);
    PipeEnd writing(ends[1]);
    ::fcntl(writing.fd(), F_SETFL, O_NONBLOCK);
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    const int input = reading.fd();
    process.setChildProcessModifier([input] { ::dup2(input, STDIN_FILENO); });
    process.start(program_, {QStringLiteral("-t"), QStringLiteral("-i")});
    if (!process.waitForStarted(30000))
        throw net::MailError(cause::mail_program_not_started(name));
    qsizetype written = 0;
    // The rest of the letter as the program makes room for it; then the end of its input.
    const auto feed = [&] {
        while (writing.open() && written < message.size()) {
            const ssize_t n = ::write(writing.fd(), message.constData() + written, size_t(message.size() - written));
            if (n > 0)
                written += n;
            else if (n < 0 && errno == EINTR)
                continue;
            else
                return;
        }
        writing.close();
    };
    const QDeadlineTimer deadline{std::chrono::milliseconds(limit_)};
    bool finished = false;
    while (!finished && !deadline.hasExpired()) {
        feed();
        const qint64 slice = writing.open() ? std::min<qint64>(50, deadline.remainingTime()) : deadline.remainingTime();
        finished = process.waitForFinished(int(std::max<qint64>(slice, 1))) || process.state() == QProcess::NotRunning;
    }
    if (!finished) {
        int unread = 0;
        const bool counted = ::ioctl(reading.fd(), FIONREAD, &unread) == 0;
        // Only a program that read all of the letter may have sent it.
        const bool handed_over = counted && written == message.size() && unread == 0;
        process.kill();
        process.waitForFinished(5000);
        if (!handed_over)
            throw net::MailError(cause::mail_program_not_taking(name, int(limit_.count())));
        throw net::MailError(cause::mail_program_no_answer(name, int(limit_.count())) + QStringLiteral("; ") + net::may_have_sent_words(), true);
    }
    // What the other program wrote is its own wording: the cause is told in ours.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw net::MailError(cause::mail_program_ended(name, process.exitCode()));
}

void SendmailBulkTransport::send(const BulkLetter& letter)
{
    pipe(letter.to, letter);
}

void SendmailBulkTransport::send_copy(const BulkLetter& letter)
{
    if (letter.send_cc)
        pipe(read_mail_account(ctx_).user_email, letter);
}

QString SendmailBulkTransport::success_text(const QString& to) const
{
    return QStringLiteral("Mail sent successfully via MAPI to ") + to;
}

QString SendmailBulkTransport::failure_prefix() const
{
    return QStringLiteral("Mapi Mail error - message is: ");
}

BulkMailRun::BulkMailRun(core::AppContext& ctx, BulkRunLinks links)
    : ctx_(ctx), links_(std::move(links))
{
}

bool BulkMailRun::send_bulk_mail_now(net::MailClient::Options options)
{
    bool mapi = false;
    try {
        mapi = read_mail_account(ctx_).mapi_compliant;
    } catch (const std::exception& e) {
        ctx_.status_bar.show_status(cause::ending(QStringLiteral("POP3/SMTP mail error. Error message is ") + QString::fromUtf8(e.what())));
        return false;
    }
    if (mapi) {
        const int seconds = ctx_.settings.get(core::setting::sendmail_seconds).toInt();
        SendmailBulkTransport transport(ctx_, ctx_.settings.get(core::setting::sendmail_program),
                                        std::chrono::seconds(seconds > 0 ? seconds : 120));
        return run(transport);
    }
    SmtpBulkTransport transport(ctx_, std::move(options));
    return run(transport);
}

bool BulkMailRun::run(BulkTransport& transport)
{
    if (links_.set_busy)
        links_.set_busy(true);
    // However the run ends: the pointer, the views and the queue grid come back.
    const auto restore = qScopeGuard([this] {
        if (ctx_.views)
            ctx_.views->refresh_grids();
        if (links_.queue_changed)
            links_.queue_changed();
        if (links_.set_busy)
            links_.set_busy(false);
    });
    std::vector<BulkLetter> queue;
    qsizetype noted = 0;
    try {
        // The notes go under the current row; its pending edits go first.
        if (ctx_.views)
            ctx_.views->save_data_changed();
        // A letter Send Now sent while the book refused it may wait in the
        // queue too: it leaves the queue first, or no letter goes.
        write_sent_now_letters(ctx_);
        letters::BulkQueue(ctx_).take_in_delivered();
        letters::KeptAttempts(ctx_).settle();
        for (const BulkLetter& sent : sent_letters_without_notes()) {
            apply_notes_and_remove(sent);
            ++noted;
        }
        queue = letters::BulkQueue(ctx_).queued_letters();
    } catch (const std::exception& e) {
        // The book, not the mail: nothing was sent. The steps before the
        // queue is read write the book as well.
        fail(cause::under(QStringLiteral("No letter was sent: the book could not be made ready for the run."), book_cause(e)));
        return false;
    }
    QStringList recorded;
    if (!settle_unanswered(queue, recorded))
        return false;
    const QString recorded_text = QStringLiteral("Recorded as sent, not sent again: ") + recorded.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (queue.empty() && !recorded.isEmpty()) {
        ctx_.status_bar.show_status(QStringLiteral("%1 letter(s) recorded as sent, not sent again. No other letter is queued.").arg(recorded.size()));
        return true;
    }
    if (queue.empty() && noted > 0) {
        // Writing what an earlier run could not was the whole work.
        ctx_.status_bar.show_status(QStringLiteral("The auction status of %1 letter(s) sent earlier is updated. No other letter is queued.")
                                        .arg(noted));
        return true;
    }
    if (queue.empty()) {
        // Nothing to send is no failure: no box.
        ctx_.outcome.report({QStringLiteral("Nothing to send: the Bulk Mailing List holds no letter for this account."), {}, {}});
        return true;
    }
    // A refused copy never stops the run: the copies are told once, at the
    // end, or with whatever stopped the run, as are the letters taken as sent.
    std::vector<RefusedCopy> copies;
    const auto stop = [&](QString text) {
        if (!copies.empty())
            text += QStringLiteral("\n\n") + copies_text(copies);
        if (!recorded.isEmpty())
            text += QStringLiteral("\n\n") + recorded_text;
        fail(text);
        return false;
    };
    QString last_sent;
    for (const BulkLetter& letter : queue) {
        if (const auto refusal = letters::recipient_refusal(letter.to))
            return stop(stopped_at(transport.failure_prefix() + *refusal, queue, letter, false));
        try {
            transport.send(letter);
        } catch (const net::MailError& e) {
            if (e.answer_lost())
                keep_unanswered(letter);
            return stop(stopped_at(transport.failure_prefix() + e.text(), queue, letter, e.answer_lost()));
        } catch (const std::exception& e) {
            return stop(stopped_at(transport.failure_prefix() + QString::fromUtf8(e.what()), queue, letter, false));
        }
        const QString unnoted = QStringLiteral("Mail sent to ") + letter.to + QStringLiteral(", but the auction status could not be updated: ");
        // Out of the queue before anything else can fail.
        if (const auto refused = mark_sent(letter))
            return stop(with_not_sent(unnoted + *refused, queue, letter));
        unanswered_.remove(held_key(letter));
        letters::KeptAttempts(ctx_).forget(letter);
        last_sent = transport.success_text(letter.to);
        ctx_.status_bar.show_status(last_sent);
        // The letter went whatever becomes of its copy: it is recorded as
        // sent first, and a refused copy is told at the end.
        try {
            transport.send_copy(letter);
        } catch (const std::exception& e) {
            copies.push_back({letter.to, copy_failure(e)});
        }
        try {
            apply_notes_and_remove(letter);
        } catch (const std::exception& e) {
            return stop(with_not_sent(unnoted + cause::ending(book_cause(e)), queue, letter));
        }
    }
    if (!copies.empty())
        fail(copies_text(copies) + (recorded.isEmpty() ? QString() : QStringLiteral("\n\n") + recorded_text));
    else if (!recorded.isEmpty())
        // The letters taken as sent are said after the last one that went.
        ctx_.outcome.report({last_sent + QStringLiteral(". ") + recorded_text, {}, {}});
    return true;
}

void BulkMailRun::keep_unanswered(const BulkLetter& letter)
{
    // In the book, else beside it; and for this run in any case.
    unanswered_.insert(held_key(letter));
    letters::KeptAttempts(ctx_).keep(letter);
}

bool BulkMailRun::unanswered(const BulkLetter& letter) const
{
    return unanswered_.contains(held_key(letter)) || letters::KeptAttempts(ctx_).kept(letter);
}

bool BulkMailRun::settle_unanswered(std::vector<BulkLetter>& queue, QStringList& recorded)
{
    std::vector<BulkLetter> asked;
    for (const BulkLetter& letter : queue)
        if (unanswered(letter))
            asked.push_back(letter);
    if (asked.empty())
        return true;
    QStringList named;
    for (const BulkLetter& letter : asked)
        named << QStringLiteral("%1: \"%2\"").arg(letter.to, letter.subject);
    if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Send Bulk Mail Now"),
                              send_again_question(qsizetype(asked.size())) + QStringLiteral("\n\n") + named.join(QLatin1Char('\n')),
                              core::PromptButtons::YesNoDefaultNo)
        == core::PromptAnswer::Yes)
        return true;
    // No: each is taken as sent, out of the queue with its notes.
    const std::vector<BulkLetter> whole = queue;
    for (const BulkLetter& letter : asked) {
        const QString unnoted = QStringLiteral("The letter to ") + letter.to
            + QStringLiteral(" is taken as sent and not sent again, but the auction status could not be updated: ");
        if (const auto refused = mark_sent(letter)) {
            fail(with_not_sent(unnoted + *refused, whole, letter));
            return false;
        }
        try {
            apply_notes_and_remove(letter);
        } catch (const std::exception& e) {
            // It is out of the queue already: the next run writes its notes.
            fail(with_not_sent(unnoted + cause::ending(book_cause(e)) + QStringLiteral(" The next Send Bulk Mail Now writes them."), whole,
                               letter));
            return false;
        }
        unanswered_.remove(held_key(letter));
        letters::KeptAttempts(ctx_).forget(letter);
        std::erase_if(queue, [&](const BulkLetter& l) { return l.id == letter.id; });
        recorded << letter.to;
    }
    return true;
}

std::optional<QString> BulkMailRun::mark_sent(const BulkLetter& letter)
{
    QString reason;
    // Another program's short write may hold the book past one busy
    // time-out: the small write gets a second one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            ctx_.db_main.execute(QStringLiteral("update Bulk set bulkmail = 0 where id = ?"), {letter.id});
            return std::nullopt;
        } catch (const db::DbError& e) {
            reason = e.message();
            if (e.code() != db::DbErrorCode::Busy)
                break;
        } catch (const std::exception& e) {
            reason = book_cause(e);
            break;
        }
    }
    // The server has the letter: it must not go again, whatever the book says.
    letters::SentLetterJournal journal(ctx_.db_main.path());
    try {
        journal.record(letter);
    } catch (const std::exception& e) {
        return cause::ending(reason) + QStringLiteral(" It could not be recorded as sent either (") + QString::fromUtf8(e.what())
            + QStringLiteral("): delete it from the Bulk Mailing List before the next run, or it is sent again.");
    }
    return cause::ending(reason) + QStringLiteral(" It is recorded as sent beside the book and will not be sent again; "
                                                    "the next Send Bulk Mail Now writes its notes.");
}

std::vector<BulkLetter> BulkMailRun::sent_letters_without_notes()
{
    // A letter of this account that left the queue but is neither a print
    // row nor a saved comment was sent; only its notes are missing.
    std::vector<BulkLetter> out;
    for (const auto& r : ctx_.db_main.rows(QStringLiteral("select id, emailtext, emailtext_to, emailtext_subject, sendcc, copyt_comments from Bulk "
                                                          "where bulkmail = 0 and printletter = 0 and emailtext_to is not null "
                                                          "and username = ? and site = ? order by id"),
                                           {ctx_.selection.userid, ctx_.selection.site}))
        out.push_back({r.value_at(0).toLongLong(), r.value_at(1).toString(), r.value_at(2).toString(), r.value_at(3).toString(),
                       r.value_at(4).toLongLong() != 0, r.value_at(5).toLongLong() != 0});
    return out;
}

void BulkMailRun::fail(const QString& text)
{
    const QString said = cause::ending(text);
    ctx_.outcome.report({said, said, QStringLiteral("Send Bulk Mail Now")});
}

void BulkMailRun::apply_notes_and_remove(const BulkLetter& letter)
{
    db::Transaction t(ctx_.db_main);
    record_queued_letter(ctx_, letter);
    t.commit();
    letters::KeptAttempts(ctx_).forget(letter);
}

}
