#pragma once

#include "mail/mail_account.h"
#include "platform/net/mail_client.h"

namespace gavelry::core {
class AppContext;
}

namespace gavelry::mail {

// What is asked before letters whose last sending lost the mail server's
// answer go again (one question for them all).
QString send_again_question(qsizetype letters = 1);

// Why the copy to self did not go: the cause as a phrase with its full stop
// ("the mail server refused it (server: 550 no such user)."), and whether
// its answer was lost, so that the server may have it all the same.
struct CopyFailure {
    QString cause;
    bool may_have_gone = false;
};
CopyFailure copy_failure(const std::exception& e);
// "The copy to yourself could not be sent: …", or after a lost answer
// "The copy to yourself may not have gone: …".
QString copy_failure_text(const CopyFailure& failure);

// A letter as it goes out over SMTP from this account: the account's From
// line and "X-Mailer: Gavelry", with the account's address as copy when asked.
net::MailMessage smtp_letter(const MailAccount& account, const QString& to, const QString& subject, const QString& body,
                             bool cc_to_self);

// Sends the letter to its recipient alone over the account's server by its
// connection type (0 SMTP, 1 POP login before SMTP, 2 SMTP with login).
// Throws net::MailError (answer_lost() when the server may have it).
void smtp_send(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message);

// The copy to self, when the letter has one: the same letter as a message of
// its own to the copy address, sent after the letter, so that a refused copy
// never stops the letter. Throws net::MailError.
void smtp_send_copy(core::AppContext& ctx, net::MailClient& client, const MailAccount& account, const net::MailMessage& message);

}
