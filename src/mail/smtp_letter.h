#pragma once

#include "mail/mail_account.h"
#include "platform/net/mail_client.h"

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// A letter as it goes out over SMTP from this account: the account's From
// line and "X-Mailer: Gavelry", with the account's address as copy when asked.
net::MailMessage smtp_letter(const MailAccount& account, const QString& to, const QString& subject, const QString& body,
                             bool cc_to_self);

// Sends over the account's server by its connection type (0 SMTP, 1 POP
// login before SMTP, 2 SMTP with login). Throws net::MailError.
void smtp_send(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message);

}
