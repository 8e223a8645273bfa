#include "platform/net/mail_client.h"

#include <QLocale>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

#include "platform/cause/cause_words.h"
#include "platform/loading/shared_library.h"
#include "platform/net/curl_calls.h"
#include "platform/net/transfer_failure_text.h"

#include <memory>

namespace gavelry::net {

QString may_have_sent_words()
{
    return QStringLiteral("the mail server may have sent the letter");
}

namespace {

struct EasyDeleter {
    void operator()(CURL* h) const { curl::easy_cleanup(h); }
};
struct SlistDeleter {
    void operator()(curl_slist* l) const { curl::slist_free_all(l); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using AddressList = std::unique_ptr<curl_slist, SlistDeleter>;

QString one_line(const QString& value)
{
    QString v = value;
    v.remove(QLatin1Char('\r'));
    v.remove(QLatin1Char('\n'));
    return v;
}

bool is_ascii(const QString& value)
{
    for (QChar c : value)
        if (c.unicode() > 0x7e || (c.unicode() < 0x20 && c != QLatin1Char('\t')))
            return false;
    return true;
}

// The text's lines, whatever line ends a text box or a stored letter used.
QStringList text_lines(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.split(QLatin1Char('\n'));
}

// One line as quoted-printable (RFC 2045 6.7): soft breaks keep every
// output line at 76 characters or fewer, a blank before the line end is
// encoded, and so is a leading dot for relays that mishandle it.
QByteArray quoted_printable_line(const QByteArray& line, const QByteArray& eol)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    qsizetype width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        const bool last = i + 1 == line.size();
        const bool plain = (c >= 33 && c <= 126 && c != '=' && !(c == '.' && i == 0)) || ((c == ' ' || c == '\t') && !last);
        QByteArray token;
        if (plain)
            token = QByteArray(1, char(c));
        else
            token = QByteArray("=") + hex[c >> 4] + hex[c & 15];
        if (width + token.size() > (last ? 76 : 75)) {
            out += "=" + eol;
            width = 0;
        }
        out += token;
        width += token.size();
    }
    return out;
}

QByteArray date_header(const QDateTime& now)
{
    const int offset = now.offsetFromUtc() / 60;
    const int hours = qAbs(offset) / 60;
    const int minutes = qAbs(offset) % 60;
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1()
           + (offset < 0 ? "-" : "+") + QByteArray::number(hours).rightJustified(2, '0')
           + QByteArray::number(minutes).rightJustified(2, '0');
}

// The value as RFC 2047 encoded words, whatever it holds.
QByteArray encoded_words(const QString& value, qsizetype used, const QByteArray& eol)
{
    // Each encoded word stays under 76 characters and holds whole characters.
    QByteArray out;
    QByteArray chunk;
    qsizetype room = (76 - used - 12) / 4 * 3;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        if (!out.isEmpty())
            out += eol + " ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
        room = (76 - 1 - 12) / 4 * 3;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype len = value[i].isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray bytes = value.mid(i, len).toUtf8();
        if (chunk.size() + bytes.size() > qMax<qsizetype>(room, 4))
            flush();
        chunk += bytes;
        i += len - 1;
    }
    flush();
    return out;
}

// Unstructured header text (RFC 5322 2.2.3, RFC 2047): plain words go as
// they are, words a reader could not take plain are encoded, and the line is
// folded before a blank so no line passes 78 characters (76 once it holds an
// encoded word) unless one plain word is longer than that.
class HeaderText {
public:
    HeaderText(qsizetype used, QByteArray eol) : width_(used), eol_(std::move(eol)) {}

    QByteArray write(const QString& value)
    {
        // Each word with the blanks before it; a run of words to encode goes
        // as one text, blanks inside it included, because a reader drops the
        // blanks between adjacent encoded words.
        static const QRegularExpression word(QStringLiteral("([ \\t]*)([^ \\t]+)"));
        QString pending;
        QString pending_blanks;
        qsizetype end = 0;
        for (auto it = word.globalMatch(value); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString blanks = m.captured(1);
            const QString text = m.captured(2);
            end = m.capturedEnd();
            if (needs_encoding(text)) {
                if (pending.isEmpty())
                    pending_blanks = blanks;
                else
                    pending += blanks;
                pending += text;
                continue;
            }
            put_encoded(pending_blanks, pending);
            pending.clear();
            put_plain(blanks, text);
        }
        put_encoded(pending_blanks, pending);
        out_ += value.mid(end).toLatin1();  // trailing blanks
        return out_;
    }

private:
    static constexpr qsizetype plain_limit = 78;
    static constexpr qsizetype encoded_limit = 76;
    static constexpr qsizetype overhead = 12;  // "=?UTF-8?B?" and "?="
    static constexpr qsizetype full_chunk = (encoded_limit - 1 - overhead) / 4 * 3;
    // A plain word is kept as long as its line stays far below the 998-octet limit.
    static constexpr qsizetype longest_plain_word = 900;

    static bool needs_encoding(const QString& text)
    {
        // A plain "=?" would be taken for the start of an encoded word.
        return !is_ascii(text) || text.contains(QLatin1String("=?")) || text.size() > longest_plain_word;
    }

    // Places `text` after `blanks`, folding before the blanks when the line
    // would pass its limit; a fold needs a blank, so one is made where there is none.
    void put(QByteArray blanks, const QByteArray& text, bool encoded)
    {
        const qsizetype limit = encoded || line_encoded_ ? encoded_limit : plain_limit;
        if (!line_empty_ && width_ + blanks.size() + text.size() > limit) {
            out_ += eol_;
            if (blanks.isEmpty())
                blanks = " ";
            width_ = 0;
            line_encoded_ = false;
        }
        out_ += blanks + text;
        width_ += blanks.size() + text.size();
        line_empty_ = false;
        line_encoded_ = line_encoded_ || encoded;
    }

    void put_plain(const QString& blanks, const QString& text) { put(blanks.toLatin1(), text.toLatin1(), false); }

    // The text as encoded words of at most 75 characters, each holding whole
    // characters; the first fills what is left of the line when it can.
    void put_encoded(const QString& blanks, const QString& text)
    {
        if (text.isEmpty())
            return;
        QByteArray sep = blanks.toLatin1();
        const auto room = [&] {
            const qsizetype here = (encoded_limit - width_ - qMax<qsizetype>(sep.size(), 1) - overhead) / 4 * 3;
            return here >= 4 || line_empty_ ? qMax<qsizetype>(here, 4) : full_chunk;
        };
        QByteArray chunk;
        qsizetype limit = room();
        for (qsizetype i = 0; i < text.size(); ++i) {
            const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QByteArray bytes = text.mid(i, len).toUtf8();
            if (!chunk.isEmpty() && chunk.size() + bytes.size() > limit) {
                put(sep, "=?UTF-8?B?" + chunk.toBase64() + "?=", true);
                chunk.clear();
                sep = " ";  // readers drop it between adjacent encoded words
                limit = room();
            }
            chunk += bytes;
            i += len - 1;
        }
        put(sep, "=?UTF-8?B?" + chunk.toBase64() + "?=", true);
    }

    QByteArray out_;
    qsizetype width_;
    QByteArray eol_;
    bool line_empty_ = true;
    bool line_encoded_ = false;
};

// The sender as every mail reader takes it: the name as plain words, else
// quoted ("jo@isp.com", "Ann, Smith"), else as encoded words when it is not
// ASCII; the address after it is always the one the account sends from.
QByteArray from_header(const QString& name, const QString& address, const QByteArray& eol = "\r\n")
{
    const QByteArray mailbox = "<" + one_line(address).trimmed().toUtf8() + ">";
    const QString shown = one_line(name).trimmed();
    if (shown.isEmpty())
        return mailbox;
    static const QRegularExpression plain_words(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+( [A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    // Readers decode "=?" even inside quotes: such a name goes encoded too.
    if (!is_ascii(shown) || shown.contains(QLatin1String("=?")))
        return encoded_words(shown, 6, eol) + " " + mailbox;
    if (plain_words.match(shown).hasMatch())
        return shown.toUtf8() + " " + mailbox;
    QString quoted = shown;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    quoted.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return "\"" + quoted.toUtf8() + "\" " + mailbox;
}

struct Server {
    QString host;
    int port = 0;
};

Server parse_server(const QString& text, int default_port)
{
    Server s{text.trimmed(), default_port};
    const qsizetype colon = s.host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !s.host.contains(QLatin1Char(']'), Qt::CaseSensitive)) {
        bool ok = false;
        const int port = s.host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            throw MailError(QStringLiteral("the mail server's port is not a number: ") + s.host);
        s.port = port;
        s.host = s.host.left(colon);
    }
    static const QRegularExpression host_chars(QStringLiteral("^[A-Za-z0-9.\\-]+$"));
    if (s.host.isEmpty() || !host_chars.match(s.host).hasMatch())
        throw MailError(QStringLiteral("no valid mail server name is set"));
    return s;
}

// The server's line that refused, kept so that a failure can quote it: the
// QUIT that follows must not take its place, and a line that refused nothing
// (a list's closing ".", an EHLO's last "250 AUTH ...") is never quoted. Only
// incoming lines are looked at: outgoing ones may carry the login.
struct ServerLines {
    QString refusal;
    QString quoted() const { return refusal; }
};

bool is_refusal(const QString& line)
{
    return line.startsWith(QLatin1Char('4')) || line.startsWith(QLatin1Char('5')) || line.startsWith(QLatin1String("-ERR"));
}

int keep_server_lines(CURL*, curl_infotype type, char* data, size_t size, void* target)
{
    if (type == CURLINFO_HEADER_IN) {
        auto* lines = static_cast<ServerLines*>(target);
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (is_refusal(line))
            lines->refusal = line;
    }
    return 0;
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

size_t read_upload(char* buffer, size_t size, size_t count, void* source)
{
    auto* up = static_cast<Upload*>(source);
    const qsizetype n = qMin(qsizetype(size * count), up->data.size() - up->sent);
    memcpy(buffer, up->data.constData() + up->sent, size_t(n));
    up->sent += n;
    return size_t(n);
}

size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

void check(CURLcode code)
{
    if (code != CURLE_OK)
        throw MailError(transfer_failure_text(code));
}

CURL* start_transfer()
{
    try {
        return curl::easy_init();
    } catch (const loading::LibraryMissing& missing) {
        throw MailError(missing.message());
    }
}

class Session {
public:
    Session(const MailClient::Options& options, const QString& protocols, const QString& url, const MailLogin* login)
        : easy_(start_transfer())
    {
        if (!easy_)
            throw MailError(QStringLiteral("the network library could not start"));
        CURL* e = easy_.get();
        url_ = url.toUtf8();
        protocols_ = protocols.toLatin1();
        check(curl::easy_setopt(e, CURLOPT_URL, url_.constData()));
        check(curl::easy_setopt(e, CURLOPT_PROTOCOLS_STR, protocols_.constData()));
        check(curl::easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L));
        check(curl::easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L));
        check(curl::easy_setopt(e, CURLOPT_NOSIGNAL, 1L));
        check(curl::easy_setopt(e, CURLOPT_NOPROXY, "*"));
        check(curl::easy_setopt(e, CURLOPT_TIMEOUT_MS, long(options.timeout.count())));
        check(curl::easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.timeout.count())));
        check(curl::easy_setopt(e, CURLOPT_ERRORBUFFER, error_text_));
        check(curl::easy_setopt(e, CURLOPT_DEBUGFUNCTION, &keep_server_lines));
        check(curl::easy_setopt(e, CURLOPT_DEBUGDATA, &server_lines_));
        check(curl::easy_setopt(e, CURLOPT_VERBOSE, 1L));
        check(curl::easy_setopt(e, CURLOPT_WRITEFUNCTION, &discard));
        if (!options.ca_file.isEmpty()) {
            ca_file_ = options.ca_file.toLocal8Bit();
            check(curl::easy_setopt(e, CURLOPT_CAINFO, ca_file_.constData()));
        }
        // A password never crosses the wire in the clear: TLS is then required.
        check(curl::easy_setopt(e, CURLOPT_USE_SSL, login ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY)));
        if (login) {
            user_ = login->user.toUtf8();
            password_ = login->password.toUtf8();
            check(curl::easy_setopt(e, CURLOPT_USERNAME, user_.constData()));
            check(curl::easy_setopt(e, CURLOPT_PASSWORD, password_.constData()));
        }
    }
    ~Session() { password_.fill('\0'); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    CURL* handle() { return easy_.get(); }

    // `upload`: the message being sent, if any; when all of it went and no
    // answer came, the error says the server may have taken it.
    void perform(const Upload* upload = nullptr)
    {
        const CURLcode result = curl::easy_perform(easy_.get());
        if (result == CURLE_OK)
            return;
        const bool handed_over = upload && !upload->data.isEmpty() && upload->sent == upload->data.size();
        // The server's own refusal says why; the network library's text never does.
        QString text = server_lines_.refusal.isEmpty() ? transfer_failure_text(result)
                                                       : cause::mail_server_refused();
        if (result == CURLE_USE_SSL_FAILED)
            text = cause::password_needs_encryption();
        const bool lost = server_lines_.refusal.isEmpty() && answer_lost(result) && (handed_over || !upload);
        if (result != CURLE_USE_SSL_FAILED && lost)
            text += QStringLiteral("; ") + may_have_sent_words();
        const QString reply = server_lines_.quoted();
        if (!reply.isEmpty() && !text.contains(reply))
            text += QStringLiteral(" (server: %1)").arg(reply);
        throw MailError(text, lost && handed_over);
    }

private:
    EasyHandle easy_;
    QByteArray url_, protocols_, ca_file_, user_, password_;
    char error_text_[CURL_ERROR_SIZE] = {};
    ServerLines server_lines_;
};

QString server_url(const QString& plain, const QString& tls, int tls_port, const Server& s)
{
    return (s.port == tls_port ? tls : plain) + QStringLiteral("://") + s.host + QLatin1Char(':')
           + QString::number(s.port);
}

}

QByteArray sender_header(const QString& name, const QString& address, const QByteArray& eol)
{
    return from_header(name, address, eol);
}

bool is_single_address(const QString& address)
{
    // RFC 5322's addr-spec: a dot-atom or a quoted local part (letters beyond
    // ASCII too, never a blank or a control), and a host name or an address
    // literal. A leading "-" (an option to a program) and "?" (a mailto:
    // query) stay refused.
    static const QString atext = QStringLiteral("(?:[A-Za-z0-9!#$%&'*+/=^_`{|}~-]|[^\\x{0}-\\x{7f}\\p{Z}\\p{C}])");
    static const QString label = QStringLiteral("[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?");
    static const QRegularExpression shape(
        QStringLiteral("^(?!-)(?:%1+(?:\\.%1+)*|\"(?:[ !#-\\[\\]-~]|\\\\[ -~]|[^\\x{0}-\\x{7f}\\p{C}])*\")"
                       "@(?:%2(?:\\.%2)*|\\[(?:IPv6:)?[0-9A-Fa-f:.]+\\])$")
            .arg(atext, label));
    return !address.contains(QLatin1Char('?')) && shape.match(address).hasMatch();
}

QString mailto_url(const QString& to, const QString& cc, const QString& subject, const QString& body)
{
    const QString recipient = one_line(to).trimmed();
    if (!is_single_address(recipient))
        throw MailError(QStringLiteral("the recipient must be one e-mail address: ") + recipient);
    const QString copy = one_line(cc).trimmed();
    if (!copy.isEmpty() && !is_single_address(copy))
        throw MailError(QStringLiteral("the copy address must be one e-mail address: ") + copy);
    QStringList lines = text_lines(body);
    QStringList fields;
    if (!copy.isEmpty())
        fields << QStringLiteral("cc=") + QString::fromLatin1(QUrl::toPercentEncoding(copy, "@"));
    fields << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(one_line(subject)));
    fields << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(lines.join(QStringLiteral("\r\n"))));
    return QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(recipient, "@")) + QLatin1Char('?')
           + fields.join(QLatin1Char('&'));
}

QByteArray encode_header_word(const QString& value, qsizetype used, const QByteArray& eol)
{
    return HeaderText(used, eol).write(value);
}

EncodedBody encode_body(const QString& text, const QByteArray& eol)
{
    const QStringList lines = text_lines(text);
    bool plain = true;
    for (const QString& line : lines)
        plain = plain && line.size() <= 78 && is_ascii(line);
    EncodedBody body{plain ? QByteArray("7bit") : QByteArray("quoted-printable"), {}};
    for (const QString& line : lines)
        body.bytes += (plain ? line.toUtf8() : quoted_printable_line(line.toUtf8(), eol)) + eol;
    return body;
}

QByteArray compose_message(const MailMessage& message, const QDateTime& now)
{
    const QString to = one_line(message.to).trimmed();
    const QString cc = one_line(message.cc).trimmed();
    if (!is_single_address(to))
        throw MailError(QStringLiteral("the recipient must be one e-mail address: ") + to);
    if (!cc.isEmpty() && !is_single_address(cc))
        throw MailError(QStringLiteral("the copy address must be one e-mail address: ") + cc);
    const QString from = one_line(message.envelope_from).trimmed();
    const QString domain = from.contains(QLatin1Char('@')) ? from.section(QLatin1Char('@'), -1) : QStringLiteral("localhost");

    QByteArray out;
    out += "Date: " + date_header(now) + "\r\n";
    out += "From: " + from_header(message.from_name, message.envelope_from) + "\r\n";
    out += "To: " + to.toUtf8() + "\r\n";
    if (!cc.isEmpty())
        out += "Cc: " + cc.toUtf8() + "\r\n";
    out += "Subject: " + encode_header_word(one_line(message.subject)) + "\r\n";
    out += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain.toUtf8() + ">\r\n";
    for (const QString& header : message.extra_headers)
        out += one_line(header).toUtf8() + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    const EncodedBody body = encode_body(message.body);
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: " + body.transfer_encoding + "\r\n";
    out += "\r\n";
    out += body.bytes;
    return out;
}

void MailClient::send(const QString& server, const MailLogin* login, const MailMessage& message, const QDateTime& now)
{
    send_envelope({message.to, message.cc}, server, login, message, now);
}

void MailClient::send_to(const QString& recipient, const QString& server, const MailLogin* login, const MailMessage& message,
                         const QDateTime& now)
{
    send_envelope({recipient}, server, login, message, now);
}

void MailClient::send_envelope(const QStringList& envelope, const QString& server, const MailLogin* login, const MailMessage& message,
                               const QDateTime& now)
{
    Upload upload{compose_message(message, now)};
    const Server s = parse_server(server, 25);
    Session session(options_, QStringLiteral("smtp,smtps"), server_url(QStringLiteral("smtp"), QStringLiteral("smtps"), options_.smtps_port, s),
                    login);
    CURL* e = session.handle();
    const QByteArray from = "<" + one_line(message.envelope_from).trimmed().toUtf8() + ">";
    check(curl::easy_setopt(e, CURLOPT_MAIL_FROM, from.constData()));
    AddressList recipients;
    for (const QString& address : envelope) {
        const QString a = one_line(address).trimmed();
        if (a.isEmpty())
            continue;
        const QByteArray bytes = "<" + a.toUtf8() + ">";
        curl_slist* grown = curl::slist_append(recipients.get(), bytes.constData());
        if (!grown)
            throw MailError(QStringLiteral("out of memory"));
        recipients.release();
        recipients.reset(grown);
    }
    check(curl::easy_setopt(e, CURLOPT_MAIL_RCPT, recipients.get()));
    check(curl::easy_setopt(e, CURLOPT_READFUNCTION, &read_upload));
    check(curl::easy_setopt(e, CURLOPT_READDATA, &upload));
    check(curl::easy_setopt(e, CURLOPT_UPLOAD, 1L));
    check(curl::easy_setopt(e, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size())));
    session.perform(&upload);
}

void MailClient::pop3_login(const QString& server, const MailLogin& login)
{
    const Server s = parse_server(server, 110);
    Session session(options_, QStringLiteral("pop3,pop3s"), server_url(QStringLiteral("pop3"), QStringLiteral("pop3s"), options_.pop3s_port, s),
                    &login);
    // Only the login matters: NOOP, which every server takes once logged in,
    // asks for no list that a server might refuse.
    check(curl::easy_setopt(session.handle(), CURLOPT_CUSTOMREQUEST, "NOOP"));
    check(curl::easy_setopt(session.handle(), CURLOPT_NOBODY, 1L));
    session.perform();
}

}
