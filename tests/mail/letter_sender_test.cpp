/*
 * Exercises the letter sender through a local mail peer, which speaks SMTP and POP3 and records
 * its events and messages, and through a recording mail program that receives a mailto URL. Each
 * test builds a temporary book with a setup row, a stored mail password and three seller rows for
 * one buyer: two ended, one running. It then composes a goods-sent letter and sends it by SMTP, by
 * a POP3 login followed by SMTP, or by handing it to the mail program. The checks cover wire
 * events, message text, the status bar and prompter boxes, the seller row fields, the letter's
 * pending flags and the view callback. In the failure cases they assert that the book did not
 * change.
 */
#include "mail/letter_sender.h"

#include "core/account_secrets.h"
#include "support/mail_peer.h"
#include "support/temp_book.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <map>
#include <gtest/gtest.h>

using namespace gavelry;
using gavelry::test::MailPeer;
using gavelry::test::TempBook;
using gavelry::test::TestCertificates;

namespace {

// The peer and the stored secret share this password, and tests check that it never appears in the
// book file or the status bar.
const QString kPassword = QStringLiteral("kettle-Secret-77");
// The note the letter's status_log_note should produce: the fixed clock time in the UK locale,
// then CRLF.
const QString kNote = QStringLiteral("Goods sent letter mailed - 12/12/2026 14:05:09\r\n");

class LetterSenderTest : public ::testing::Test {
protected:
    LetterSenderTest()
    {
        auto& ctx = book.context();
        // The UK locale gives the day-first date format expected in notes and in the Comments
        // copy.
        ctx.locale = QLocale(QLocale::English, QLocale::UnitedKingdom);
        ctx.selection.userid = QStringLiteral("harbourfinds");
        // A fixed clock makes the note text and Status_date predictable.
        book.clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9)));
        // In these tests, connect type 2 is a plain SMTP session, 1 adds a POP3 login first, and 7
        // is an unknown type.
        book.db().execute(QStringLiteral("INSERT INTO setup (Userid, UserEmail, emailusername, mailconnecttype) VALUES (?, ?, ?, 2)"),
                          {ctx.selection.userid, QStringLiteral("sales@harbourfinds.test"), QStringLiteral("mq.mail")});
        // The password is kept as an account secret, not in the setup row.
        core::write_account_secret(ctx, ctx.selection.userid, core::AccountSecret::mail_password, kPassword);
        // Two ended rows and one running row share the buyer's email. A successful goods letter
        // moves on only the ended ones.
        for (const auto& [item, completed, title] :
             {std::tuple{"4410925", 1, "Copper kettle"}, std::tuple{"4410926", 1, "Kettle lid"}, std::tuple{"4410927", 0, "Tea tray"}})
            book.db().execute(QStringLiteral("INSERT INTO seller (item, username, site, Title, email, Completed, Contact, Response, Payment, "
                                             "status_log) VALUES (?, 'harbourfinds', 'eBay', ?, 'kettle@example.net', ?, 1, 1, 1, 'older note')"),
                              {QString::fromLatin1(item), QString::fromLatin1(title), completed});

        letter.view = letters::LetterView::seller;
        letter.recipient = QStringLiteral("kettle@example.net");
        letter.subject = QStringLiteral("Item shipped for Auction Item no. 4410925 Copper kettle");
        letter.body = QStringLiteral("Dear buyer,\nthe kettle is on its way.");
        // The goods stage is what the letter completes. Tests check that it is cleared only after
        // a successful send.
        letter.pending.goods = true;
        letter.combined_count = 1;
        letter.letter_items = {QStringLiteral("4410925"), QString()};
        letter.counterpart_email = QStringLiteral("kettle@example.net");
        letter.status_log_note = QStringLiteral("Goods sent letter mailed - ");
    }

    // Points both the SMTP and the POP3 host at the peer, with the chosen connect type.
    void point_at(const MailPeer& peer, int connect_type = 2)
    {
        book.db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, pophost = ?, mailconnecttype = ? WHERE Userid = 'harbourfinds'"),
                          {peer.smtp_server(), peer.pop3_server(), connect_type});
    }

    mail::LetterSender sender()
    {
        // The CA file lets the peer's test certificate verify. The 20 s timeout is an upper bound
        // that the refusal test stays well under.
        return mail::LetterSender(book.context(), links, net::MailClient::Options{std::chrono::milliseconds(20000), certs.ca_file()});
    }

    // Trans_comp, Status_date, status_log and Comments as text.
    QStringList row(const QString& item)
    {
        // Reads only the first row matching the item.
        const auto rows = book.db().rows(QStringLiteral("SELECT Trans_comp, Status_date, status_log, Comments FROM seller WHERE item = ?"), {item});
        QStringList out;
        for (int i = 0; i < 4; ++i)
            out << rows.at(0).value_at(i).toString();
        return out;
    }

    // The values of a row as the fixture inserted it, before any send touched it.
    bool unchanged(const QString& item) { return row(item) == QStringList{"0", "", "older note", ""}; }

    TempBook book;
    TestCertificates certs;
    letters::ComposedLetter letter;
    QStringList views_back;
    // The first callback records each item handed back to the views; the second is left empty.
    mail::SendLinks links{[this](const QString& item) { views_back << item; }, {}};
};

bool has_event_starting(const QStringList& events, const QString& start)
{
    for (const QString& e : events)
        if (e.startsWith(start))
            return true;
    return false;
}

TEST_F(LetterSenderTest, GoodsLetterOverStartTlsNotesTheAuctionsAndMovesThemOn)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    // Button 1 sends the letter; the empty options ask for no copies.
    sender().ctToolBar4_ButtonClick(1, letter, {});

    // The login event records that authentication happened after STARTTLS.
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp auth mq.mail ok tls=1"))) << peer.events().join('|').toStdString();
    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 1);
    // The From header uses emailusername as the display name and UserEmail as the address.
    EXPECT_TRUE(messages[0].contains("\r\nFrom: \"mq.mail\" <sales@harbourfinds.test>\r\n"));
    EXPECT_TRUE(messages[0].contains("\r\nX-Mailer: Gavelry\r\n"));
    EXPECT_TRUE(messages[0].contains("\r\nSubject: Item shipped for Auction Item no. 4410925 Copper kettle\r\n"));
    // The LF line breaks of the body are sent as CRLF.
    EXPECT_TRUE(messages[0].contains("\r\n\r\nDear buyer,\r\nthe kettle is on its way.\r\n"));
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully to kettle@example.net"));

    // Trans_comp becomes 1, Status_date takes the clock's ISO date, and the note is put before the
    // old log.
    EXPECT_EQ(row(QStringLiteral("4410925")), (QStringList{"1", "2026-12-12", kNote + QStringLiteral("older note"), ""}));
    // The other ended auction of the buyer moves on too, without a note; the running one stays.
    EXPECT_EQ(row(QStringLiteral("4410926")), (QStringList{"1", "2026-12-12", "older note", ""}));
    // The running auction is not moved on.
    EXPECT_TRUE(unchanged(QStringLiteral("4410927")));
    EXPECT_FALSE(letter.pending.any());
    // Only the letter's own item is handed back to the views.
    EXPECT_EQ(views_back, QStringList{QStringLiteral("4410925")});

    // Reads the raw book file to show that the password is not stored there as plain text.
    QFile file(book.path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains(kPassword.toUtf8()));
    EXPECT_FALSE(book.status_bar.status().contains(kPassword));
}

TEST_F(LetterSenderTest, CopyToCommentsAndCcToSelf)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    // The first option adds the user's own address as a recipient, as the rcpt check below and the
    // MAPI cc field show. The second copies the letter to Comments.
    sender().send_pop_mail(letter, {true, true});
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp rcpt sales@harbourfinds.test")));
    // The copy is wrapped in marker lines carrying the clock time, with its body in CRLF form.
    EXPECT_EQ(row(QStringLiteral("4410925")).at(3),
              QStringLiteral("------Copied to Comments 12/12/2026 14:05:09------\r\n\r\nDear buyer,\r\nthe kettle is on its way.\r\n"
                             "------End copy to Comments------\r\n\r\n"));
}

TEST_F(LetterSenderTest, ServerWithoutStartTlsGetsNoLoginAndNothingChanges)
{
    // With no certificates the peer offers no STARTTLS, so the password must never be sent.
    MailPeer peer({nullptr, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    sender().send_pop_mail(letter, {});
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("POP3/SMTP mail error. Error message is ")));
    EXPECT_FALSE(book.status_bar.status().contains(kPassword));
    // No authentication is even attempted over the unencrypted session.
    EXPECT_FALSE(has_event_starting(peer.events(), QStringLiteral("smtp auth")));
    EXPECT_TRUE(peer.messages().isEmpty());
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    EXPECT_TRUE(letter.pending.goods);
    EXPECT_TRUE(views_back.isEmpty());
}

TEST_F(LetterSenderTest, WrongPasswordShowsTheBoxAndTheStatusAndChangesNothing)
{
    // The peer expects a different password, so the login is refused with 535.
    MailPeer peer({&certs, QStringLiteral("mq.mail"), QStringLiteral("another-Secret-12")});
    point_at(peer);
    QElapsedTimer timer;
    timer.start();
    sender().ctToolBar4_ButtonClick(1, letter, {false, true});
    // A refusal ends the send at once, well inside the 20 s timeout.
    EXPECT_LT(timer.elapsed(), 15000);
    const QString status = book.status_bar.status();
    EXPECT_TRUE(status.startsWith(QStringLiteral("POP3/SMTP mail error. Error message is "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("535"))) << status.toStdString();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    // The critical box repeats the status text word for word.
    EXPECT_EQ(book.prompter.shown[0].text, status);
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp auth mq.mail refused tls=1"))) << peer.events().join('|').toStdString();
    EXPECT_TRUE(peer.messages().isEmpty());
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    EXPECT_TRUE(letter.pending.goods);
    EXPECT_TRUE(views_back.isEmpty());
}

// An address from eBay holding a line break is never a recipient: run
// together its lines would be another address.
TEST_F(LetterSenderTest, ARecipientWithALineBreakIsRefusedAndSaysWhy)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    // A CRLF in the recipient is refused before any SMTP event happens.
    letter.recipient = QStringLiteral("kettle@example.net\r\nevil.example");
    sender().ctToolBar4_ButtonClick(1, letter, {false, true});
    const QString status = book.status_bar.status();
    EXPECT_TRUE(status.startsWith(QStringLiteral("POP3/SMTP mail error. Error message is The e-mail address "))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("holds a line break, so it is not used as a recipient"))) << status.toStdString();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    EXPECT_TRUE(peer.messages().isEmpty());
    EXPECT_FALSE(has_event_starting(peer.events(), QStringLiteral("smtp")));
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    EXPECT_TRUE(letter.pending.goods);
}

TEST_F(LetterSenderTest, UnknownConnectionTypeStops)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    // Type 7 matches no known mode, so no connection is opened at all.
    point_at(peer, 7);
    sender().send_pop_mail(letter, {});
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("POP3/SMTP mail error. Error message is unknown connection type."));
    EXPECT_TRUE(peer.events().isEmpty());
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
}

// Whatever stops the letter, the box and the status end the cause with a
// full stop, in the program's words.
TEST_F(LetterSenderTest, MailCausesCloseTheirSentence)
{
    MailPeer without_tls({nullptr, QStringLiteral("mq.mail"), kPassword});
    // A port nothing listens on any more.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString gone = QStringLiteral("127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const struct {
        const char* name;
        QString host;
        QString cause;
    } cases[] = {
        {"nothing listens", gone, QStringLiteral("the server could not be reached.")},
        {"no such name", QStringLiteral("mail.harbourfinds.invalid"), QStringLiteral("the server's name could not be found.")},
        {"no TLS for the password", without_tls.smtp_server(),
         QStringLiteral("the server offers no encrypted connection, so the password was not sent.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case points every setup row at its host, using mode 2.
        book.db().execute(QStringLiteral("UPDATE setup SET smtphost = ?, mailconnecttype = 2"), {c.host});
        // Cleared so each case counts only its own box.
        book.prompter.shown.clear();
        sender().ctToolBar4_ButtonClick(1, letter, {});
        const QString status = book.status_bar.status();
        EXPECT_EQ(status, QStringLiteral("POP3/SMTP mail error. Error message is ") + c.cause);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        EXPECT_EQ(book.prompter.shown[0].text, status);
        // Failure before sending leaves the row as inserted in every case.
        EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    }
}

TEST_F(LetterSenderTest, ModeOneLogsInAtPop3BeforeTheSmtpSession)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer, 1);
    sender().send_pop_mail(letter, {});
    const QStringList events = peer.events();
    ASSERT_GE(events.size(), 2) << events.join('|').toStdString();
    // The POP3 login must be the second recorded event and EHLO the third, so the login comes
    // before the SMTP session.
    EXPECT_EQ(events.indexOf(QStringLiteral("pop3 login mq.mail ok tls=1")), 1) << events.join('|').toStdString();
    EXPECT_TRUE(events.at(2).startsWith(QStringLiteral("smtp ehlo")));
    EXPECT_EQ(peer.messages().size(), 1);
}

TEST_F(LetterSenderTest, FailedStatusUpdateRollsBackAndSaysTheMailWent)
{
    MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
    point_at(peer);
    // The trigger aborts any update of Trans_comp, so the status step fails after the mail has
    // already gone.
    book.db().execute(QStringLiteral("CREATE TRIGGER no_status BEFORE UPDATE OF Trans_comp ON seller BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    sender().send_pop_mail(letter, {});
    EXPECT_EQ(peer.messages().size(), 1);
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mail sent, but the auction status could not be updated: ")))
        << book.status_bar.status().toStdString();
    // The untouched note and the untouched second row show that the whole status update was rolled
    // back, not just the failing statement.
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    EXPECT_TRUE(unchanged(QStringLiteral("4410926")));
    // The views are still told about the item, because the mail did go.
    EXPECT_EQ(views_back, QStringList{QStringLiteral("4410925")});
}

// The copy to self that did not go is told as what it is, refused or its
// answer lost (it may not have gone), and the letter as what it did: a
// letter of a stage updated the auction status; one of no stage (a feedback
// request, a blank letter) only wrote its note.
TEST_F(LetterSenderTest, ACopyThatDidNotGoIsToldAsWhatItIsAndTheLetterAsWhatItDid)
{
    const struct {
        const char* name;
        bool stage;
        bool lost;
        const char* said;
    } cases[] = {
        {"goods letter, copy refused", true, false,
         "Mail sent to kettle@example.net and the auction status updated. The copy to yourself could not be sent: the mail server "
         "refused it (server: 550 no such user)."},
        {"blank letter, copy refused", false, false,
         "Mail sent to kettle@example.net and its note written. The copy to yourself could not be sent: the mail server refused it "
         "(server: 550 no such user)."},
        {"blank letter, the copy's answer lost", false, true,
         "Mail sent to kettle@example.net and its note written. The copy to yourself may not have gone: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailPeer peer({&certs, QStringLiteral("mq.mail"), kPassword});
        point_at(peer);
        // A dropped answer after DATA leaves the copy's fate unknown; a refused recipient is a
        // clear no.
        if (c.lost)
            peer.drop_after_data_for(QStringLiteral("sales@harbourfinds.test"));
        else
            peer.refuse_recipient(QStringLiteral("sales@harbourfinds.test"));
        // Each case a letter of its own: one sent already would be asked about.
        letters::ComposedLetter sent = letter;
        // The distinct body keeps the sender from treating this as a letter already sent.
        sent.body += QStringLiteral("\r\n") + QString::fromUtf8(c.name);
        // With no pending stage, the letter is like a feedback request or a blank letter, which
        // only writes its note.
        if (!c.stage)
            sent.pending.clear();
        book.prompter.shown.clear();

        // Only the copy to the user's own address is asked for.
        sender().ctToolBar4_ButtonClick(1, sent, {true, false});

        // When the answer is dropped, the peer still has the copy's message, because the drop
        // comes after its data.
        EXPECT_EQ(peer.messages().size(), c.lost ? 2 : 1);
        ASSERT_EQ(book.prompter.shown.size(), 1u);
        const QString said = book.prompter.shown[0].text;
        EXPECT_TRUE(said.startsWith(QString::fromUtf8(c.said))) << said.toStdString();
        // The text closes with a full stop in every case.
        EXPECT_TRUE(said.endsWith(QLatin1Char('.'))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("may have sent the letter"))) << said.toStdString();
        // The note is written whether or not the copy went.
        EXPECT_TRUE(row(QStringLiteral("4410925")).at(2).startsWith(kNote)) << row(QStringLiteral("4410925")).at(2).toStdString();
    }
}

class MapiTest : public LetterSenderTest {
protected:
    // Setting mapi_compliant sends letters through the mail program instead of SMTP.
    MapiTest() { book.db().execute(QStringLiteral("UPDATE setup SET mapi_compliant = 1")); }
    QStringList arguments() const { return program.arguments(); }

    test::RecordingMailProgram program{book.folder()};
};

// The fields of a mailto: URL as a mail program reads them.
std::map<QString, QString> mailto_fields(const QString& url)
{
    const QUrl u(url);
    std::map<QString, QString> out{{QStringLiteral("to"), u.path(QUrl::FullyDecoded)}};
    for (const auto& [key, value] : QUrlQuery(u.query(QUrl::FullyEncoded)).queryItems(QUrl::FullyDecoded))
        out[key] = value;
    return out;
}

TEST_F(MapiTest, HandsTheLetterToTheMailProgramAndUpdatesOnlyOnYes)
{
    // Umlauts, the euro sign, backslashes, "&", "%" and "=" all have to survive the URL encoding.
    letter.body = QStringLiteral("Sehr geehrte Frau Müller,\nder Kessel (1.234,56 €) ist unterwegs.\nAblage: C:\\new\\tmp & 100% = fertig");
    // The first click is answered No to "Did you send the letter?", and the second click is
    // answered Yes.
    book.prompter.answers = {core::PromptAnswer::No, core::PromptAnswer::Yes};
    sender().ctToolBar4_ButtonClick(1, letter, {true, false});
    const QStringList args = arguments();
    ASSERT_EQ(args.size(), 1) << args.join('|').toStdString();
    EXPECT_TRUE(args[0].startsWith(QStringLiteral("mailto:kettle@example.net?"))) << args[0].toStdString();
    const auto fields = mailto_fields(args[0]);
    // Exactly four fields, to, cc, subject and body, so nothing was added or split apart.
    EXPECT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields.at(QStringLiteral("to")), QStringLiteral("kettle@example.net"));
    EXPECT_EQ(fields.at(QStringLiteral("cc")), QStringLiteral("sales@harbourfinds.test"));
    EXPECT_EQ(fields.at(QStringLiteral("subject")), letter.subject);
    // The mail program receives the body with CRLF line breaks.
    EXPECT_EQ(fields.at(QStringLiteral("body")), QString(letter.body).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Did you send the letter?"));
    // A No answer leaves the row and the views untouched.
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
    EXPECT_TRUE(views_back.isEmpty());

    // Answered Yes, the same letter now marks the auction and hands its item back.
    sender().ctToolBar4_ButtonClick(1, letter, {});
    EXPECT_EQ(book.status_bar.status(), QStringLiteral("Mail sent successfully via MAPI to kettle@example.net"));
    EXPECT_EQ(row(QStringLiteral("4410925")).at(0), QStringLiteral("1"));
    EXPECT_EQ(views_back, QStringList{QStringLiteral("4410925")});
}

TEST_F(MapiTest, EmptySubjectAndBodyStillOpenTheMailProgram)
{
    letter.subject.clear();
    letter.body.clear();
    book.prompter.answers = {core::PromptAnswer::No};
    sender().send_mapi_mail(letter, {});
    const QStringList args = arguments();
    ASSERT_EQ(args.size(), 1);
    const auto fields = mailto_fields(args[0]);
    EXPECT_EQ(fields.at(QStringLiteral("to")), QStringLiteral("kettle@example.net"));
    // Without the copy option there is no cc, and bcc or attach never appear.
    EXPECT_EQ(fields.count(QStringLiteral("bcc")) + fields.count(QStringLiteral("attach")) + fields.count(QStringLiteral("cc")), 0u);
}

TEST_F(MapiTest, AddressThatIsAUrlOrAnOptionStartsNothing)
{
    // Each address tries to add URL fields, pass a command-line option or break a line, and each
    // one must be refused before launching.
    const char* addresses[] = {
        "mailto:buyer@example.net?bcc=spy%40evil.test&attach=/etc/passwd",
        "mailto:?bcc=spy@evil.test",
        "buyer@example.net?bcc=spy@evil.test",
        "buyer@example.net&attach=/etc/passwd",
        "-h@example.net",
        "--attach=/etc/passwd@example.net",
        "buyer@example.net\r\nevil.example",
    };
    for (const char* address : addresses) {
        letter.recipient = QString::fromLatin1(address);
        book.prompter.shown.clear();
        sender().send_mapi_mail(letter, {});
        // Each refusal shows the MAPI error prefix in the status and the same text in a critical
        // box.
        EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mapi Mail error - message is: "))) << address;
        ASSERT_EQ(book.prompter.shown.size(), 1u) << address;
        EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical) << address;
        EXPECT_EQ(book.prompter.shown[0].text, book.status_bar.status()) << address;
    }
    // The mail program was never started for any of these addresses.
    EXPECT_TRUE(program.arguments(1000).isEmpty());
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
}

// Characters an address may hold ("&", "=", "%", "/") reach the mail program
// as the one recipient, encoded, never as a second field of the URL.
TEST_F(MapiTest, ALegalAddressWithUrlCharactersIsTheOneRecipient)
{
    // Each address is valid but holds characters that have a meaning in a URL.
    for (const char* address : {"jo&jane=shop@example.invalid", "buyer%40example.net@evil.test", "o'brien/sales@example.ie"}) {
        letter.recipient = QString::fromLatin1(address);
        book.prompter.shown.clear();
        book.prompter.answers = {core::PromptAnswer::No};
        // Removes the previous case's argument file, so each case reads only its own launch.
        QFile::remove(book.folder() + QStringLiteral("/mailer.args"));
        sender().send_mapi_mail(letter, {});
        const QStringList args = arguments();
        ASSERT_EQ(args.size(), 1) << address;
        const auto fields = mailto_fields(args[0]);
        EXPECT_EQ(fields.at(QStringLiteral("to")), letter.recipient) << address;
        // Three fields, to, subject and body: the address added none, and no cc was asked for.
        EXPECT_EQ(fields.size(), 3u) << args[0].toStdString();
        ASSERT_EQ(book.prompter.shown.size(), 1u) << address;
        EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Did you send the letter?"));
        // Return on the question must not note a letter that never opened.
        EXPECT_EQ(book.prompter.shown[0].buttons, core::PromptButtons::YesNoDefaultNo);
    }
}

TEST_F(MapiTest, MailProgramThatStaysOpenDoesNotHoldTheWindow)
{
    // The program keeps running after it starts.
    program.stay_open();
    QElapsedTimer timer;
    timer.start();
    sender().send_mapi_mail(letter, {});
    // The question comes within 5 s, without waiting for the program to exit.
    EXPECT_LT(timer.elapsed(), 5000);
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].text, QStringLiteral("Did you send the letter?"));
    // Even with no answer queued, the question here leads to the row being updated.
    EXPECT_EQ(row(QStringLiteral("4410925")).at(0), QStringLiteral("1"));
    EXPECT_EQ(arguments().size(), 1);
}

TEST_F(MapiTest, MailProgramThatCannotStartIsReported)
{
    auto s = sender();
    // A path with nothing there, so the start fails.
    s.set_mail_program(book.folder() + QStringLiteral("/no-such-xdg-email"));
    s.send_mapi_mail(letter, {});
    EXPECT_TRUE(book.status_bar.status().startsWith(QStringLiteral("Mapi Mail error - message is: the mail program could not be started")))
        << book.status_bar.status().toStdString();
    ASSERT_EQ(book.prompter.shown.size(), 1u);
    EXPECT_EQ(book.prompter.shown[0].icon, core::PromptIcon::Critical);
    // A failed start is reported and leaves the row as it was.
    EXPECT_TRUE(unchanged(QStringLiteral("4410925")));
}

}
