#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <chrono>
#include <stdexcept>

namespace gavelry::net {

// What a failure's text adds when the whole message went and no answer came.
QString may_have_sent_words();

// A mail session that failed. The text is libcurl's and the server's last
// reply, never a password.
class MailError : public std::runtime_error {
public:
    explicit MailError(const QString& text, bool answer_lost = false)
        : std::runtime_error(text.toStdString()), answer_lost_(answer_lost)
    {
    }
    QString text() const { return QString::fromUtf8(what()); }
    // The whole message was handed over and the server's answer never came:
    // the server may have taken it.
    bool answer_lost() const { return answer_lost_; }

private:
    bool answer_lost_ = false;
};

// One plain-text letter. Header values may hold anything a text box holds;
// compose_message makes them safe.
struct MailMessage {
    QString envelope_from;  // the account's own address, also the From header's
    QString from_name;      // the name shown with it; may be empty
    QString to;             // exactly one address
    QString cc;             // empty, or one address
    QString subject;
    QString body;
    QStringList extra_headers;  // "Name: value"
};

struct MailLogin {
    QString user;
    QString password;
};

// The whole message as it goes over SMTP: CR LF line ends, headers with CR
// and LF removed and non-ASCII words encoded, a UTF-8 plain-text body.
// Throws MailError when the recipient is not one plain address.
QByteArray compose_message(const MailMessage& message, const QDateTime& now);

// A text header value (a subject) the way every reader takes it: ASCII words
// as they are, words beyond ASCII as RFC 2047 encoded words, folded before a
// blank at 78 characters (76 on a line with an encoded word). `used` is how
// much of the first line the header's name takes.
QByteArray encode_header_word(const QString& value, qsizetype used = 9, const QByteArray& eol = "\r\n");

// The From header's value: the name (plain, quoted or encoded as readers
// need it) and the account's address.
QByteArray sender_header(const QString& name, const QString& address, const QByteArray& eol = "\r\n");

// A plain-text body ready for the wire, with its Content-Transfer-Encoding.
// Short ASCII lines go as they are (7bit); a line over 78 characters or any
// character beyond ASCII makes the whole body quoted-printable UTF-8, so no
// line ever comes near the 998-octet limit.
struct EncodedBody {
    QByteArray transfer_encoding;
    QByteArray bytes;
};
EncodedBody encode_body(const QString& text, const QByteArray& eol = "\r\n");

// Whether the text is one bare address (no list, no name, no blanks, no URL:
// none of ":?%&=/", and no leading "-" that a program would take for an option).
bool is_single_address(const QString& address);

// A mailto: URL (RFC 6068) built from plain parts, every value
// percent-encoded, body lines ending in CR LF. Throws MailError when an
// address is not one plain address.
QString mailto_url(const QString& to, const QString& cc, const QString& subject, const QString& body);

// Blocking SMTP and POP3 over libcurl. A password is only ever sent over TLS
// with the certificate verified: port 465 (995 for POP3) is implicit TLS,
// anything else must offer STARTTLS (STLS) once a login is given. Without a
// login, TLS is used when the server offers it.
class MailClient {
public:
    struct Options {
        std::chrono::milliseconds timeout{90000};
        // PEM file of the certificates to trust instead of the system store.
        QString ca_file;
        // The ports that speak TLS from the first byte.
        int smtps_port = 465;
        int pop3s_port = 995;
    };

    MailClient() = default;
    explicit MailClient(Options options) : options_(std::move(options)) {}

    // `server` is a host name with an optional ":port" (25 by default).
    // The message goes to its recipient and its copy address in one
    // transaction: a refused address stops it for both.
    void send(const QString& server, const MailLogin* login, const MailMessage& message, const QDateTime& now);
    // The message, its headers as they are, goes to this one address only.
    void send_to(const QString& recipient, const QString& server, const MailLogin* login, const MailMessage& message,
                 const QDateTime& now);
    // Logs in at a POP3 server (110 by default) and leaves again.
    void pop3_login(const QString& server, const MailLogin& login);

private:
    void send_envelope(const QStringList& recipients, const QString& server, const MailLogin* login, const MailMessage& message,
                       const QDateTime& now);

    Options options_;
};

}
