/*
 * Builds the SMTP form of a letter from the account, sends it and its copy to self by the
 * account's connection type, and turns a failed copy into words for the seller. smtp_send sends
 * the letter to its recipient alone; smtp_send_copy then sends the same message with the copy
 * address as its only recipient, so each one succeeds or fails on its own.
 */
#include "mail/smtp_letter.h"

#include "core/account_secrets.h"
#include "core/app_context.h"
#include "platform/cause/cause_words.h"

namespace gavelry::mail {

QString send_again_question(qsizetype letters)
{
    // Only exactly one takes the singular; zero or more than one ask about "these letters".
    if (letters == 1)
        return QStringLiteral("The mail server did not answer when this letter was last sent; it may already have gone. Send it again?");
    return QStringLiteral("The mail server did not answer when these letters were last sent; they may already have gone. "
                          "Send them again?");
}

CopyFailure copy_failure(const std::exception& e)
{
    CopyFailure out;
    const auto* mail = dynamic_cast<const net::MailError*>(&e);
    out.may_have_gone = mail && mail->answer_lost();
    QString cause = QString::fromUtf8(e.what()).trimmed();
    // Said of the copy by its own words below, not as the letter's.
    if (out.may_have_gone)
        cause.remove(QStringLiteral("; ") + net::may_have_sent_words());
    if (cause.isEmpty())
        cause = QStringLiteral("the mail server gave no reason");
    out.cause = cause::ending(cause);
    return out;
}

QString copy_failure_text(const CopyFailure& failure)
{
    return (failure.may_have_gone ? QStringLiteral("The copy to yourself may not have gone: ")
                                  : QStringLiteral("The copy to yourself could not be sent: "))
        + failure.cause;
}

net::MailMessage smtp_letter(const MailAccount& account, const QString& to, const QString& subject, const QString& body,
                             bool cc_to_self)
{
    net::MailMessage message;
    message.envelope_from = account.user_email;
    message.from_name = account.email_username;
    message.to = to;
    message.cc = cc_to_self ? account.user_email : QString();
    message.subject = subject;
    message.body = body;
    message.extra_headers = {QStringLiteral("X-Mailer: Gavelry")};
    return message;
}

namespace {

void send_over_account(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message,
                       const QString& recipient)
{
    bool ok = false;
    // A null connection type reads as -1 and a non-number fails toInt, so both, like any value
    // outside 0 to 2, throw before any connection is made.
    const int mode = account.mailconnecttype.isNull() ? -1 : account.mailconnecttype.toInt(&ok);
    if (!ok || mode < 0 || mode > 2)
        throw net::MailError(QStringLiteral("unknown connection type"));
    net::MailLogin login{account.email_username, {}};
    // A login is used under type 2 always, and under the other types whenever a user name is set;
    // a missing stored password becomes an empty one.
    const bool log_in = mode == 2 || !account.email_username.isEmpty();
    if (log_in)
        login.password = core::read_account_secret(ctx, account.userid, core::AccountSecret::mail_password).value_or(QString());
    const QDateTime now = ctx.clock.now();
    if (mode == 1) {
        // The old POP-before-SMTP: the login opens the outgoing server for a while.
        if (!account.email_username.isEmpty())
            client.pop3_login(account.pophost, login);
        // Under type 1 the SMTP send never logs in; the POP login before it happens only when a
        // user name is set.
        client.send_to(recipient, account.smtphost, nullptr, message, now);
        return;
    }
    client.send_to(recipient, account.smtphost, log_in ? &login : nullptr, message, now);
}

}

void smtp_send(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message)
{
    // A copy address no server would take never stops the letter: the
    // letter goes without naming it, and the copy fails on its own.
    if (message.cc.trimmed().isEmpty() || net::is_single_address(message.cc.trimmed())) {
        // With an empty or single copy address the message goes unchanged, to message.to alone, so
        // the copy address appears only as a header.
        send_over_account(ctx, client, account, message, message.to);
        return;
    }
    // Otherwise the copy address is dropped from the header as well, and the letter still goes.
    net::MailMessage alone = message;
    alone.cc.clear();
    send_over_account(ctx, client, account, alone, alone.to);
}

void smtp_send_copy(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message)
{
    if (!message.cc.trimmed().isEmpty())
        send_over_account(ctx, client, account, message, message.cc);
}

}
