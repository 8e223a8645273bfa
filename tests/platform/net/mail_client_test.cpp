/*
 * Sends letters through MailClient to an in-process MailPeer, which records server events such as
 * "smtp auth …", "smtp rcpt …" and "pop3 …" and keeps each raw message it accepted. Each case
 * builds its own peer, with certificates for STARTTLS or implicit TLS, or without them for a plain
 * server. The tests then check the bytes that arrived: header lines, folding, encoded words,
 * transfer encoding and line length. They also check the MailError text: it quotes the refusing
 * server line, never the password, and answer_lost() says when a letter may have gone. The fixture
 * client trusts the test CA file; pop3_login, is_single_address and compose_message are covered
 * too.
 */
#include "platform/net/mail_client.h"
#include "support/mail_peer.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using gavelry::net::MailClient;
using gavelry::net::MailError;
using gavelry::net::MailLogin;
using gavelry::net::MailMessage;
using gavelry::test::MailPeer;
using gavelry::test::TestCertificates;

namespace {

// The password is distinctive, so checking that message and error texts do not contain it means
// something.
const QString kPassword = QStringLiteral("s3cret-Pa55");

// The body uses bare \n line ends and holds a line of a single "."; the first test expects both to
// arrive as CRLF lines with that dot line intact.
MailMessage kettle_letter()
{
    MailMessage m;
    m.envelope_from = QStringLiteral("sales@harbourfinds.test");
    m.from_name = QStringLiteral("mq.mail");
    m.to = QStringLiteral("kettle@example.net");
    m.subject = QStringLiteral("Item shipped for Auction Item no. 4410925 Copper kettle");
    m.body = QStringLiteral("Dear buyer,\nyour kettle is on its way.\n.\nRegards");
    m.extra_headers = {QStringLiteral("X-Mailer: Gavelry")};
    return m;
}

// A fixed time with an offset of 3600 seconds makes the Date header deterministic, ending in
// "+0100".
QDateTime send_time()
{
    return QDateTime(QDate(2026, 12, 12), QTime(14, 5, 9), QTimeZone(3600));
}

// Takes everything before the first blank line and splits it on '\n' alone, so each line keeps its
// '\r'. That is why the expected header lines below end in "\r".
QList<QByteArray> header_lines(const QByteArray& message)
{
    return message.left(message.indexOf("\r\n\r\n")).split('\n');
}

bool has_event_starting(const QStringList& events, const QString& start)
{
    for (const QString& e : events)
        if (e.startsWith(start))
            return true;
    return false;
}

// certs is declared first because the client's options read certs.ca_file() when the client is
// built.
class MailClientTest : public ::testing::Test {
protected:
    TestCertificates certs;
    MailClient client{MailClient::Options{std::chrono::milliseconds(20000), certs.ca_file()}};
    MailLogin login{QStringLiteral("mq.mail"), kPassword};
};

TEST_F(MailClientTest, StartTlsLogsInAndSendsOneMessage)
{
    // The peer takes the certificates, the user and the password it accepts; "tls=1" in its events
    // shows the login came after the TLS handshake.
    MailPeer peer({&certs, login.user, kPassword});
    client.send(peer.smtp_server(), &login, kettle_letter(), send_time());

    const QStringList events = peer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("smtp auth mq.mail ok tls=1"))) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(events.contains(QStringLiteral("smtp rcpt kettle@example.net")));
    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 1);
    const QByteArray& m = messages[0];
    const auto headers = header_lines(m);
    EXPECT_TRUE(headers.contains("From: \"mq.mail\" <sales@harbourfinds.test>\r"));
    EXPECT_TRUE(headers.contains("X-Mailer: Gavelry\r"));
    EXPECT_TRUE(headers.contains("Subject: Item shipped for Auction Item no. 4410925 Copper kettle\r"));
    EXPECT_TRUE(headers.contains("Date: Sat, 12 Dec 2026 14:05:09 +0100\r"));
    EXPECT_TRUE(headers.contains("Content-Type: text/plain; charset=UTF-8\r"));
    EXPECT_TRUE(m.contains("\r\nMessage-ID: <"));
    // The body must arrive with CRLF line ends and a final CRLF added after "Regards".
    EXPECT_TRUE(m.contains("\r\n\r\nDear buyer,\r\nyour kettle is on its way.\r\n.\r\nRegards\r\n"));
    EXPECT_FALSE(m.contains(kPassword.toUtf8()));
}

TEST_F(MailClientTest, ServerWithoutStartTlsNeverSeesTheLogin)
{
    // Without certificates the peer cannot start TLS. The client must give up before any AUTH and
    // before any message is sent.
    MailPeer peer({nullptr, login.user, kPassword});
    try {
        client.send(peer.smtp_server(), &login, kettle_letter(), send_time());
        FAIL() << "sent without TLS";
    } catch (const MailError& e) {
        EXPECT_FALSE(e.text().contains(kPassword));
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_FALSE(has_event_starting(peer.events(), QStringLiteral("smtp auth")));
    EXPECT_TRUE(peer.messages().isEmpty());
}

TEST_F(MailClientTest, WithoutLoginPlainServerIsUsed)
{
    MailPeer peer({nullptr, {}, {}});
    client.send(peer.smtp_server(), nullptr, kettle_letter(), send_time());
    EXPECT_EQ(peer.messages().size(), 1);
}

TEST_F(MailClientTest, UnknownCertificateAuthorityIsRefused)
{
    MailPeer peer({&certs, login.user, kPassword});
    // An empty CA file leaves the client on the system store, which does not know the test
    // authority, so the handshake must fail.
    MailClient system_store{MailClient::Options{std::chrono::milliseconds(20000), {}}};
    try {
        system_store.send(peer.smtp_server(), &login, kettle_letter(), send_time());
        ADD_FAILURE() << "sent to a server of an unknown authority";
    } catch (const MailError& e) {
        // The server refused nothing: none of its lines is quoted.
        EXPECT_FALSE(e.text().contains(QLatin1String("server:"))) << e.text().toStdString();
    }
    EXPECT_FALSE(has_event_starting(peer.events(), QStringLiteral("smtp auth")));
    EXPECT_TRUE(peer.messages().isEmpty());
}

TEST_F(MailClientTest, ImplicitTlsPortLogsInFromTheFirstByte)
{
    MailPeer peer({&certs, login.user, kPassword});
    MailClient::Options options{std::chrono::milliseconds(20000), certs.ca_file()};
    // smtps_port tells the client which port speaks TLS from the first byte; the address names
    // that same port.
    options.smtps_port = peer.smtps_port();
    MailClient smtps(options);
    smtps.send(QStringLiteral("127.0.0.1:%1").arg(peer.smtps_port()), &login, kettle_letter(), send_time());
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp auth mq.mail ok tls=1"))) << peer.events().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(peer.messages().size(), 1);
}

TEST_F(MailClientTest, HeaderLineBreaksCannotAddHeadersOrRecipients)
{
    MailPeer peer({nullptr, {}, {}});
    MailMessage m = kettle_letter();
    // A subject with CR LF is expected to arrive with the break removed. "Bcc:" then stays inside
    // the Subject line and adds no recipient.
    m.subject = QStringLiteral("Kettle\r\nBcc: x@example.com");
    client.send(peer.smtp_server(), nullptr, m, send_time());
    const auto messages = peer.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(header_lines(messages[0]).contains("Subject: KettleBcc: x@example.com\r"));
    EXPECT_FALSE(has_event_starting(peer.events(), QStringLiteral("smtp rcpt x@")));
}

// The Subject header as it arrived, its folds kept.
QByteArray subject_field(const QByteArray& raw)
{
    // Starts after the CRLF before "Subject: " and extends the end over each continuation line
    // that begins with a blank or tab. For example, "Subject: a\r\n b\r\nTo: x" gives "Subject:
    // a\r\n b".
    const qsizetype start = raw.indexOf("\r\nSubject: ") + 2;
    qsizetype end = raw.indexOf("\r\n", start);
    while (raw.mid(end + 2, 1) == " " || raw.mid(end + 2, 1) == "\t")
        end = raw.indexOf("\r\n", end + 2);
    return raw.mid(start, end - start);
}

QByteArray b64(const char* utf8)
{
    // Builds the expected B-encoded word from the UTF-8 bytes, matching what the client should put
    // on the wire.
    return "=?UTF-8?B?" + QByteArray(utf8).toBase64() + "?=";
}

TEST_F(MailClientTest, SubjectWordsBeyondAsciiAreTheOnlyOnesEncoded)
{
    struct Case {
        const char* name;
        QString subject;
        QByteArray field;  // the header as it goes over the wire
    };
    const Case cases[] = {
        {"short ascii", QStringLiteral("Item shipped for Auction Item no. 4410925 Copper kettle"),
         "Subject: Item shipped for Auction Item no. 4410925 Copper kettle"},
        {"long ascii, folded at a blank",
         QStringLiteral("Invoice 2026-118 for auctions 4410925, 4410926 and 4410927: Victorian copper kettle with trivet, "
                        "hand-hammered, 1890s"),
         "Subject: Invoice 2026-118 for auctions 4410925, 4410926 and 4410927: Victorian\r\n"
         " copper kettle with trivet, hand-hammered, 1890s"},
        {"blanks kept", QStringLiteral("Invoice  2026-118\tKettle"), "Subject: Invoice  2026-118\tKettle"},
        {"one word beyond ascii", QStringLiteral("Küchenwaage neu"), b64("Küchenwaage") + " neu"},
        {"adjacent words share one encoded text, blank inside",
         QStringLiteral("Rechnung für Zoë Łukasiewicz-Müller, Auktion 4410925"),
         "Subject: Rechnung " + b64("für Zoë Łukasiewicz-Müller,") + "\r\n Auktion 4410925"},
        {"a plain =? is encoded", QStringLiteral("Offer =?UTF-8?Q?x?= kettle"), "Subject: Offer " + b64("=?UTF-8?Q?x?=") + " kettle"},
    };
    for (const Case& c : cases) {
        MailPeer peer({nullptr, {}, {}});
        MailMessage m = kettle_letter();
        m.subject = c.subject;
        client.send(peer.smtp_server(), nullptr, m, send_time());
        ASSERT_EQ(peer.messages().size(), 1) << c.name;
        const QByteArray raw = peer.messages().at(0);
        const QByteArray field = subject_field(raw);
        // Fields built with b64 do not start with "Subject: ", so the prefix is added. For
        // example, the umlaut case becomes "Subject: " followed by the encoded word and " neu".
        const QByteArray expected = c.field.startsWith("Subject: ") ? c.field : "Subject: " + c.field;
        EXPECT_EQ(field.toStdString(), expected.toStdString()) << c.name;
        // Decoding the raw message must give back the exact subject, double blanks and tab
        // included.
        EXPECT_EQ(gavelry::test::decode_mail(raw).subject, c.subject) << c.name;
    }
}

TEST_F(MailClientTest, LongSubjectsFoldIntoShortLinesOfWholeEncodedWords)
{
    // Four long subjects: German text with a euro sign, dash-joined words with no blank to fold
    // at, plain ASCII, and a run of emoji that each need four UTF-8 bytes.
    const QString subjects[] = {
        QString(QStringLiteral("Rechnung über 1.234,56 € für Kupferkessel ")).repeated(6).trimmed(),
        QString(QStringLiteral("Küchenwaage–Edelstahl–Zoë–Łukasiewicz–Müller–")).repeated(8),
        QString(QStringLiteral("Invoice for auctions 4410925, 4410926 and 4410927 ")).repeated(12).trimmed(),
        QStringLiteral("Versand ") + QString(QStringLiteral("😀")).repeated(40) + QStringLiteral(" Hamburg"),
    };
    for (const QString& subject : subjects) {
        MailPeer peer({nullptr, {}, {}});
        MailMessage m = kettle_letter();
        m.subject = subject;
        client.send(peer.smtp_server(), nullptr, m, send_time());
        ASSERT_EQ(peer.messages().size(), 1);
        const QByteArray raw = peer.messages().at(0);
        const QByteArray field = subject_field(raw);
        for (const QByteArray& line : field.split('\n')) {
            const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
            EXPECT_LE(text.size(), text.contains("=?") ? 76 : 78) << text.toStdString();
            for (const QByteArray& word : text.split(' '))
                EXPECT_LE(word.size(), 75) << word.toStdString();
        }
        // ASCII words go as they are; only what holds more is encoded.
        EXPECT_EQ(field.contains("=?"), !subject.startsWith(QLatin1String("Invoice"))) << field.toStdString();
        if (subject.startsWith(QLatin1String("Rechnung"))) {
            // The leading ASCII word stays plain and encoding starts only at the first word beyond
            // ASCII.
            EXPECT_TRUE(field.startsWith("Subject: Rechnung =?UTF-8?B?")) << field.toStdString();
        }
        EXPECT_EQ(gavelry::test::decode_mail(raw).subject, subject) << field.toStdString();
    }
}

TEST_F(MailClientTest, UmlautBodyIsQuotedPrintable)
{
    MailPeer peer({nullptr, {}, {}});
    MailMessage m = kettle_letter();
    m.body = QStringLiteral("Grüße");
    client.send(peer.smtp_server(), nullptr, m, send_time());
    EXPECT_TRUE(peer.messages().value(0).contains("\r\n\r\nGr=C3=BC=C3=9Fe\r\n")) << peer.messages().value(0).toStdString();
}

// The conditions of sale, typed as one paragraph, go with every winning letter.
QString conditions_of_sale()
{
    // The text is repeated to 3000 characters with no line break, so the body carries one very
    // long line. It also holds '=', which quoted-printable must escape.
    QString text;
    while (text.size() < 3000)
        text += QStringLiteral("Zahlung innerhalb von 7 Tagen per Überweisung; Versand versichert mit DHL für 6,90 EUR, "
                               "ab 150,00 EUR versandkostenfrei; Abholung in 20457 Hamburg möglich. = ");
    return text.left(3000);
}

TEST_F(MailClientTest, LongLinesAndUmlautsArriveAsWrittenWithEveryLineShort)
{
    struct Case {
        const char* name;
        bool tls;
        QString subject;
        QString body;
        const char* encoding;
    };
    const QString conditions = conditions_of_sale();
    // Bodies with non-ASCII text or a line over the limit, like the 79 'x', are expected as
    // quoted-printable. The short ASCII "Kurz." is expected as 7bit even under a 3000-character
    // subject.
    const Case cases[] = {
        {"plain, 3000-character line", false, QStringLiteral("Ihr Kauf: Artikel 4410925 Kupferkessel"),
         QStringLiteral("Sehr geehrte Frau Müller,\n\n") + conditions + QStringLiteral("\n\nMit freundlichen Grüßen\nHarbour Finds"), "quoted-printable"},
        {"starttls, umlauts and a euro", true, QStringLiteral("Rechnung 2026-118 über 1.234,56 € – ü é €"),
         QStringLiteral("Betrag: 1.234,56 €\nü é €\n.\nEnde mit Leerzeichen  "), "quoted-printable"},
        {"starttls, 3000-character subject", true, conditions, QStringLiteral("Kurz."), "7bit"},
        {"plain, long ascii subject", false, QString(QStringLiteral("Invoice for auctions 4410925, 4410926 and 4410927 ")).repeated(4).trimmed(),
         QString(QLatin1Char('x')).repeated(79), "quoted-printable"},
    };
    for (const Case& c : cases) {
        MailPeer peer({c.tls ? &certs : nullptr, login.user, kPassword});
        MailMessage m = kettle_letter();
        m.subject = c.subject;
        m.body = c.body;
        client.send(peer.smtp_server(), c.tls ? &login : nullptr, m, send_time());
        ASSERT_EQ(peer.messages().size(), 1) << c.name;
        const QByteArray raw = peer.messages().at(0);
        // "Müller" must never appear as raw UTF-8: the subject is encoded and the body
        // quoted-printable.
        EXPECT_FALSE(raw.contains(QStringLiteral("Müller").toUtf8())) << c.name;
        for (const QByteArray& line : raw.split('\n')) {
            // At most 79 bytes counting the '\r', that is 78 characters plus CR, and every line
            // must end in CRLF.
            EXPECT_LE(line.size(), 79) << c.name << ": " << line.toStdString();
            EXPECT_TRUE(line.isEmpty() || line.endsWith('\r')) << c.name;
        }
        const auto mail = gavelry::test::decode_mail(raw);
        EXPECT_EQ(mail.subject, c.subject) << c.name;
        // The decoded body gains one final newline, matching the CRLF the client puts after the
        // last line.
        EXPECT_EQ(mail.body, c.body + QLatin1Char('\n')) << c.name;
        EXPECT_EQ(mail.transfer_encoding, QLatin1String(c.encoding)) << c.name;
    }
}

TEST_F(MailClientTest, WrongPasswordIsRefusedWithTheServersReply)
{
    // The peer accepts a different password, so AUTH is refused with 535 after TLS, and the error
    // must quote that code.
    MailPeer peer({&certs, login.user, QStringLiteral("another-Pa55")});
    try {
        client.send(peer.smtp_server(), &login, kettle_letter(), send_time());
        FAIL() << "sent with a refused login";
    } catch (const MailError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("535"))) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(kPassword));
    }
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp auth mq.mail refused tls=1"))) << peer.events().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(peer.messages().isEmpty());
}

TEST_F(MailClientTest, AFailureQuotesTheServersLineThatRefusedNotItsGoodbye)
{
    struct Case {
        const char* name;
        const char* refused_recipient;
        QByteArray refused_message;
        const char* quoted;
    };
    // The first case refuses only the recipient, since an empty refused_message refuses nothing.
    // The second refuses the letter whose content holds "Copper kettle".
    const Case cases[] = {
        {"recipient unknown", "kettle@example.net", {}, "(server: 550 no such user)"},
        {"letter refused", nullptr, "Copper kettle", "(server: 554 5.7.1 Message refused by policy)"},
    };
    for (const Case& c : cases) {
        MailPeer peer({nullptr, {}, {}});
        if (c.refused_recipient)
            peer.refuse_recipient(QLatin1String(c.refused_recipient));
        peer.refuse_messages_containing(c.refused_message);
        try {
            client.send(peer.smtp_server(), nullptr, kettle_letter(), send_time());
            ADD_FAILURE() << c.name << ": sent";
        } catch (const MailError& e) {
            EXPECT_TRUE(e.text().endsWith(QLatin1String(c.quoted))) << c.name << ": " << e.text().toStdString();
            // 221 is the goodbye to QUIT; the error must end with the line that refused, not with
            // that reply.
            EXPECT_FALSE(e.text().contains(QLatin1String("221"))) << c.name << ": " << e.text().toStdString();
        }
        EXPECT_TRUE(peer.messages().isEmpty()) << c.name;
    }
}

TEST_F(MailClientTest, CopyGoesToTheSecondRecipient)
{
    MailPeer peer({nullptr, {}, {}});
    MailMessage m = kettle_letter();
    // A cc address gets its own RCPT and a Cc header.
    m.cc = QStringLiteral("sales@harbourfinds.test");
    client.send(peer.smtp_server(), nullptr, m, send_time());
    EXPECT_TRUE(peer.events().contains(QStringLiteral("smtp rcpt sales@harbourfinds.test")));
    EXPECT_TRUE(peer.messages().value(0).contains("\r\nCc: sales@harbourfinds.test\r\n"));
}

TEST_F(MailClientTest, Pop3LoginGoesOverStls)
{
    MailPeer peer({&certs, login.user, kPassword});
    client.pop3_login(peer.pop3_server(), login);
    EXPECT_TRUE(peer.events().contains(QStringLiteral("pop3 login mq.mail ok tls=1"))) << peer.events().join(QLatin1Char('|')).toStdString();
}

// The login is all the program needs of POP3: a server that refuses to list
// its messages still lets the letter go.
TEST_F(MailClientTest, Pop3LoginAsksForNoList)
{
    MailPeer peer({&certs, login.user, kPassword});
    // The peer refuses LIST and STAT; the login still succeeds because pop3_login never sends
    // either.
    peer.refuse_pop3_command(QStringLiteral("LIST"));
    peer.refuse_pop3_command(QStringLiteral("STAT"));
    EXPECT_NO_THROW(client.pop3_login(peer.pop3_server(), login));
    const QStringList events = peer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("pop3 login mq.mail ok tls=1"))) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(has_event_starting(events, QStringLiteral("pop3 LIST"))) << events.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(has_event_starting(events, QStringLiteral("pop3 STAT"))) << events.join(QLatin1Char('|')).toStdString();
}

TEST_F(MailClientTest, Pop3RefusedLoginIsAnError)
{
    MailPeer peer({&certs, login.user, QStringLiteral("other")});
    // A refused POP3 login surfaces as a MailError.
    EXPECT_THROW(client.pop3_login(peer.pop3_server(), login), MailError);
}

TEST(MailAddresses, OnlyOnePlainAddressIsARecipient)
{
    struct Case {
        const char* name;
        QString address;
        bool ok;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("kettle@example.net"), true},
        {"list", QStringLiteral("a@example.net,b@example.net"), false},
        {"named", QStringLiteral("Kettle <kettle@example.net>"), false},
        {"blank", QStringLiteral("kettle @example.net"), false},
        {"no_at", QStringLiteral("kettle.example.net"), false},
        {"empty", QString(), false},
        {"ampersand_and_equals", QStringLiteral("jo&jane=shop@example.invalid"), true},
        {"every_atext", QStringLiteral("a.b!#$%&'*+/=^_`{|}~-z@example.net"), true},
        {"quoted", QStringLiteral("\"jo jane\"@example.net"), true},
        {"beyond_ascii", QStringLiteral("jürgen@müller.de"), true},
        {"address_literal", QStringLiteral("kettle@[192.0.2.7]"), true},
        {"leading_dash", QStringLiteral("-oQ/tmp@example.net"), false},
        {"question_mark", QStringLiteral("kettle?cc=x@example.net"), false},
        {"quoted_question_mark", QStringLiteral("\"a?b\"@example.net"), false},
        {"double_dot", QStringLiteral("a..b@example.net"), false},
        {"trailing_dot", QStringLiteral("kettle.@example.net"), false},
        {"domain_with_path", QStringLiteral("kettle@example.net&attach=/etc/passwd"), false},
        {"two_ats", QStringLiteral("a@b@example.net"), false},
        {"no_break_space", QStringLiteral("kettle\u00a0x@example.net"), false},
        {"line_separator", QStringLiteral("kettle@example.net\u2028"), false},
    };
    // Covers lists, display names, blanks, every atext character, quoted local parts, address
    // literals, a leading dash, '?', dots in the wrong place and Unicode blanks or separators.
    for (const Case& c : cases)
        EXPECT_EQ(gavelry::net::is_single_address(c.address), c.ok) << c.name;
    MailMessage m = kettle_letter();
    m.to = QStringLiteral("a@example.net;b@example.net");
    // A semicolon-separated To makes compose_message throw, so such a letter is never composed.
    EXPECT_THROW(gavelry::net::compose_message(m, send_time()), MailError);
}

}

// The server took the whole message and its answer never came: the error
// says it may have gone. A refusal before the message is no lost answer.
TEST_F(MailClientTest, ALostAnswerAfterTheWholeMessageSaysTheServerMayHaveIt)
{
    // This test sits outside the anonymous namespace but uses the same fixture.
    MailPeer peer({nullptr, {}, {}});
    const MailMessage m = kettle_letter();
    // The peer keeps the message for this address and drops the connection before answering. The
    // one stored message shows the server had it.
    peer.drop_after_data_for(m.to);
    try {
        client.send(peer.smtp_server(), nullptr, m, send_time());
        ADD_FAILURE() << "sent";
    } catch (const MailError& e) {
        EXPECT_TRUE(e.answer_lost()) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("the mail server may have sent the letter"))) << e.text().toStdString();
    }
    EXPECT_EQ(peer.messages().size(), 1);

    // An empty address stops the dropping. The refused recipient then fails before DATA, so
    // answer_lost() is false and the stored count stays at one.
    peer.drop_after_data_for({});
    peer.refuse_recipient(m.to);
    try {
        client.send(peer.smtp_server(), nullptr, m, send_time());
        ADD_FAILURE() << "sent";
    } catch (const MailError& e) {
        EXPECT_FALSE(e.answer_lost()) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains(QStringLiteral("may have"))) << e.text().toStdString();
    }
    EXPECT_EQ(peer.messages().size(), 1);
}

// send_to names one envelope recipient; the headers stay the letter's.
TEST_F(MailClientTest, SendToGoesToTheOneAddressWithTheLettersHeaders)
{
    MailPeer peer({nullptr, {}, {}});
    MailMessage m = kettle_letter();
    m.cc = QStringLiteral("sales@harbourfinds.test");
    // send_to sends RCPT only to the cc address, while the To and Cc headers stay as the letter
    // has them.
    client.send_to(m.cc, peer.smtp_server(), nullptr, m, send_time());
    const QStringList events = peer.events();
    EXPECT_TRUE(events.contains(QStringLiteral("smtp rcpt sales@harbourfinds.test")));
    EXPECT_FALSE(events.contains(QStringLiteral("smtp rcpt ") + m.to)) << events.join('|').toStdString();
    ASSERT_EQ(peer.messages().size(), 1);
    EXPECT_TRUE(peer.messages().at(0).contains("\r\nTo: " + m.to.toUtf8() + "\r\nCc: sales@harbourfinds.test\r\n"));
}
