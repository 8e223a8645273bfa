#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace gavelry::test {

// A message as a mail reader shows it (Python's email parser): the subject
// unfolded and decoded, the body decoded with LF line ends, each sender of the
// From header as its name and its address.
struct DecodedMail {
    struct Sender {
        QString name;
        QString address;
        bool operator==(const Sender&) const = default;
    };
    QString subject;
    QString body;
    QString transfer_encoding;
    QList<Sender> senders;
};
DecodedMail decode_mail(const QByteArray& raw);

// A certificate authority and a server certificate for 127.0.0.1, made with
// openssl in a temporary folder for one test.
class TestCertificates {
public:
    TestCertificates();
    QString ca_file() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QString cert_file() const { return dir_.filePath(QStringLiteral("server.pem")); }
    QString key_file() const { return dir_.filePath(QStringLiteral("server.key")); }

private:
    QTemporaryDir dir_;
};

// A real SMTP server (aiosmtpd) and a small POP3 responder on 127.0.0.1,
// run by Debian's Python. With certificates they offer STARTTLS / STLS;
// AUTH is accepted only over TLS and only for the given login.
class MailPeer {
public:
    struct Options {
        const TestCertificates* tls = nullptr;
        QString user;
        QString password;
    };
    explicit MailPeer(const Options& options);
    ~MailPeer();
    MailPeer(const MailPeer&) = delete;
    MailPeer& operator=(const MailPeer&) = delete;

    int smtp_port() const { return smtp_port_; }
    int pop3_port() const { return pop3_port_; }
    // TLS from the first byte; 0 without certificates.
    int smtps_port() const { return smtps_port_; }
    QString smtp_server() const { return QStringLiteral("127.0.0.1:%1").arg(smtp_port_); }
    QString pop3_server() const { return QStringLiteral("127.0.0.1:%1").arg(pop3_port_); }

    // One line per step ("smtp auth mq.mail ok tls=1", "pop3 login ...").
    QStringList events() const;
    // The messages received, as they arrived.
    QList<QByteArray> messages() const;
    // From now on DATA holding these bytes is refused with 554; empty accepts all.
    void refuse_messages_containing(const QByteArray& bytes);
    // From now on RCPT TO this address is refused with "550 no such user".
    void refuse_recipient(const QString& address);
    // From now on a message to this address is kept as accepted, then the
    // connection closes before the answer: the client cannot know it went.
    // An empty address answers every message again.
    void drop_after_data_for(const QString& address);
    // From now on the POP3 responder answers this command ("LIST") with -ERR.
    void refuse_pop3_command(const QString& command);

private:
    QTemporaryDir dir_;
    QProcess process_;
    int smtp_port_ = 0;
    int pop3_port_ = 0;
    int smtps_port_ = 0;
};

}

namespace gavelry::test {

// Messages the server took (its answer lost or not) for this envelope recipient.
inline int delivered_to(const MailPeer& peer, const QString& address)
{
    int n = 0;
    QString recipient;
    for (const QString& e : peer.events()) {
        if (e.startsWith(QStringLiteral("smtp rcpt ")))
            recipient = e.mid(10);
        else if (e.startsWith(QStringLiteral("smtp data ")) && !e.contains(QStringLiteral("refused")) && recipient == address)
            ++n;
    }
    return n;
}

// A mail program registered through MAILER while it lives, so that the real
// xdg-email hands it the mailto: URL: it writes its arguments one a line,
// and when asked stays open (as a mail program does while a letter is
// written) until the object goes.
class RecordingMailProgram {
public:
    explicit RecordingMailProgram(const QString& folder);
    ~RecordingMailProgram();
    RecordingMailProgram(const RecordingMailProgram&) = delete;
    RecordingMailProgram& operator=(const RecordingMailProgram&) = delete;

    // From now on it stays open after recording.
    void stay_open();
    // The arguments of its last run, waiting up to ten seconds for them;
    // empty when it never ran.
    QStringList arguments(int wait_ms = 10000) const;

private:
    void write_script(bool stay_open);
    QString folder_;
    QByteArray old_mailer_;
};

}
