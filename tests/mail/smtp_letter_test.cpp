/*
 * Sends one letter for each logon name over SMTP to an in-process mail peer, and also builds the
 * sendmail form of the same letter, then decodes both to check the sender they carry. One peer and
 * one client serve every case. The peer keeps every message it has taken, so each case checks what
 * its own send added. PrintTo lets gtest print a mismatched sender in readable form.
 */
#include "mail/bulk_mail_run.h"
#include "mail/smtp_letter.h"

#include "support/mail_peer.h"

#include <gtest/gtest.h>

using namespace gavelry;

namespace gavelry::test {
// Being in the same namespace as DecodedMail lets gtest find this through argument-dependent
// lookup. The brackets make an empty name show as "[]" in failure output.
void PrintTo(const DecodedMail::Sender& s, std::ostream* os)
{
    *os << '[' << s.name.toStdString() << "] <" << s.address.toStdString() << '>';
}
}
using gavelry::test::DecodedMail;
using gavelry::test::MailPeer;

namespace {

// The name only labels failure messages, so a failing case can be told apart from the others.
struct FromCase {
    const char* name;
    QString logon_name;  // shown as it is beside the address
};

// Whatever the mail logon name holds, a mail reader sees one sender: the
// account's address, with the logon name beside it as it is, whether the
// letter goes over SMTP or is piped to sendmail.
TEST(SmtpLetter, TheSenderIsAlwaysTheAccountsAddressWhateverTheLogonName)
{
    const QString address = QStringLiteral("sales@harbourfinds.test");
    const FromCase cases[] = {
        {"PlainWord", QStringLiteral("jo")},
        {"AnAddress", QStringLiteral("jo@isp.com")},
        {"AComma", QStringLiteral("Ann, Smith")},
        {"Empty", QString()},
        {"NotAscii", QStringLiteral("Jürgen")},
        {"PlainWords", QStringLiteral("Harbour Finds Sales")},
        {"QuotesAndBackslash", QStringLiteral("Jo \"the kettle\" O\\Neill")},
        {"AnglesAndSemicolon", QStringLiteral("a<b>; c")},
        {"LooksEncoded", QStringLiteral("=?UTF-8?B?QWRtaW4=?=")},
        {"NotAsciiWithComma", QStringLiteral("Müller, Hans-Jürgen")},
    };
    // This peer lives across all cases, so its message list grows by one with each case's send.
    MailPeer peer({nullptr, QStringLiteral("mq.mail"), QStringLiteral("unused-Pa55")});
    net::MailClient client(net::MailClient::Options{std::chrono::milliseconds(20000), {}});
    for (const FromCase& c : cases) {
        mail::MailAccount account;
        account.user_email = address;
        account.email_username = c.logon_name;
        const net::MailMessage letter =
            mail::smtp_letter(account, QStringLiteral("kettle@example.net"), QStringLiteral("Item shipped for Auction Item no. 4410925"),
                              QStringLiteral("Dear buyer,\nthe kettle is on its way."), false);
        // Because earlier cases' messages stay in the peer, only a growth of exactly one proves
        // this case's letter arrived, and messages.back() is then that letter.
        const qsizetype before = peer.messages().size();
        client.send(peer.smtp_server(), nullptr, letter, QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        const auto messages = peer.messages();
        ASSERT_EQ(messages.size(), before + 1) << c.name;
        const DecodedMail mail = gavelry::test::decode_mail(messages.back());
        // Exactly one sender is expected. A logon name holding an address, a comma or angle
        // brackets must neither add a second sender nor replace the account's address.
        EXPECT_EQ(mail.senders, (QList<DecodedMail::Sender>{{c.logon_name, address}})) << c.name;
        // The piped form reuses the letter's own recipient, subject and body, so only the sender
        // handling differs between the two routes.
        const QByteArray piped = mail::sendmail_message(account, letter.to, letter.subject, letter.body);
        // The piped text must hold no carriage return at all, so its lines end in a bare line
        // feed.
        EXPECT_FALSE(piped.contains('\r')) << c.name;
        EXPECT_EQ(gavelry::test::decode_mail(piped).senders, (QList<DecodedMail::Sender>{{c.logon_name, address}}))
            << c.name << ": " << piped.toStdString();
    }
}

}
