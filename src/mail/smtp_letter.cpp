#include "mail/smtp_letter.h"

#include "core/account_secrets.h"
#include "core/app_context.h"

namespace gavelry::mail {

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

void smtp_send(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message)
{
    bool ok = false;
    const int mode = account.mailconnecttype.isNull() ? -1 : account.mailconnecttype.toInt(&ok);
    if (!ok || mode < 0 || mode > 2)
        throw net::MailError(QStringLiteral("unknown connection type"));
    net::MailLogin login{account.email_username, {}};
    const bool log_in = mode == 2 || !account.email_username.isEmpty();
    if (log_in)
        login.password = core::read_account_secret(ctx, account.userid, core::AccountSecret::mail_password).value_or(QString());
    const QDateTime now = ctx.clock.now();
    if (mode == 1) {
        // The old POP-before-SMTP: the login opens the outgoing server for a while.
        if (!account.email_username.isEmpty())
            client.pop3_login(account.pophost, login);
        client.send(account.smtphost, nullptr, message, now);
        return;
    }
    client.send(account.smtphost, log_in ? &login : nullptr, message, now);
}

}
