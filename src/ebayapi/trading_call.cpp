/*
 * Sends Trading calls and reads their replies. TradingCall wraps a call's elements in the request
 * document, refuses to send without a sign-in, posts plainly or as multipart with a picture, logs
 * the exchange and turns an Ack of Failure into EbayErrorReply. read_trading_reply checks that the
 * body is the call's response and reads the fields every reply shares. The time helpers check
 * eBay's fixed text layout in read_written_time, move an offset time to GMT in parse_ebay_time and
 * give the book's form in stored_ebay_time.
 */
#include "ebayapi/trading_call.h"

#include "ebayapi/legacy_xml_api.h"
#include "ebayapi/xml_text.h"
#include "platform/cause/cause_words.h"

#include <QUuid>
#include <algorithm>

namespace gavelry::ebayapi {

namespace {

QString text_of(pugi::xml_node node)
{
    // A missing child reads as an empty string, because pugixml gives "" for the text of a null
    // node.
    return QString::fromUtf8(node.text().get());
}

std::vector<net::HttpHeader> trading_headers(const ApiContext& api, const QString& call_name)
{
    // An empty site is sent as site 0.
    return {
        {"X-EBAY-API-COMPATIBILITY-LEVEL", trading_compat_level},
        {"X-EBAY-API-DEV-NAME", api.keys.dev_id.toUtf8()},
        {"X-EBAY-API-APP-NAME", api.keys.app_id.toUtf8()},
        {"X-EBAY-API-CERT-NAME", api.keys.cert_id.toUtf8()},
        {"X-EBAY-API-CALL-NAME", call_name.toUtf8()},
        {"X-EBAY-API-SITEID", api.site.isEmpty() ? QByteArray("0") : api.site.toUtf8()},
    };
}

// A file name fit for a form-data header: no quote, line break or byte
// outside ASCII letters, digits, dot, dash and underscore.
QByteArray header_file_name(const QString& name)
{
    QByteArray out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Anything outside the ASCII set listed becomes '_', so "my photo.jpg" becomes
        // "my_photo.jpg" and "é.png" becomes "_.png".
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'.' ||
                           u == u'-' || u == u'_';
        out += plain ? char(u) : '_';
    }
    // Only an empty name falls back to "picture". A name made of other characters still gives
    // underscores.
    return out.isEmpty() ? QByteArray("picture") : out;
}

}

QByteArray multipart_body(const QByteArray& xml, const TradingCall::Attachment& attachment, const QByteArray& boundary)
{
    QByteArray body;
    // The extra 400 bytes cover the boundary lines and part headers.
    body.reserve(xml.size() + attachment.data.size() + 400);
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"XML Payload\"\r\n";
    body += "Content-Type: text/xml;charset=utf-8\r\n\r\n";
    body += xml + "\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"picture\"; filename=\"" + header_file_name(attachment.file_name) + "\"\r\n";
    body += "Content-Transfer-Encoding: binary\r\n";
    body += "Content-Type: application/octet-stream\r\n\r\n";
    // The picture bytes go in unchanged, as the binary transfer encoding says.
    body += attachment.data + "\r\n";
    // The trailing "--" after the boundary closes the body.
    body += "--" + boundary + "--\r\n";
    return body;
}

namespace {

// The XML part, then the picture; the boundary is one that neither holds.
net::HttpReply post_multipart(net::HttpClient& http, const QString& url, const std::vector<net::HttpHeader>& headers,
                              const QByteArray& xml, const TradingCall::Attachment& attachment)
{
    QByteArray boundary;
    // Id128 gives 32 hex digits with no braces. A new boundary is drawn until neither part
    // contains it.
    do
        boundary = "MIME_boundary_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    while (xml.contains(boundary) || attachment.data.contains(boundary));
    return http.post(url, headers, multipart_body(xml, attachment, boundary),
                     "multipart/form-data; boundary=" + boundary);
}

}

EbayErrorReply::EbayErrorReply(ErrorElement error, TradingReply reply)
    : std::runtime_error("eBay refused the call"), error_(std::move(error)), reply_(std::move(reply))
{
}

TradingCall::TradingCall(const ApiContext& api, QString call_name) : api_(api), call_name_(std::move(call_name)) {}

QString TradingCall::request_document(const QString& elements) const
{
    const QString root = call_name_ + QStringLiteral("Request");
    // A password login sends Username and Password in a Credentials element. Otherwise the token
    // goes in eBayAuthToken. Either way it sits inside RequesterCredentials.
    const QString credentials =
        api_.password_login ? QStringLiteral("<Credentials>") + xml_element(u"Username", api_.password_login->user_id) +
                                  xml_element(u"Password", api_.password_login->password) + QStringLiteral("</Credentials>")
                            : xml_element(u"eBayAuthToken", api_.token);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><") + root +
           QStringLiteral(" xmlns=\"urn:ebay:apis:eBLBaseComponents\"><RequesterCredentials>") + credentials +
           QStringLiteral("</RequesterCredentials>") + elements + QStringLiteral("</") + root + QLatin1Char('>');
}

TradingReply TradingCall::execute(const QString& elements)
{
    return exchange(elements, nullptr);
}

TradingReply TradingCall::execute_with_attachment(const QString& elements, const Attachment& attachment)
{
    return exchange(elements, &attachment);
}

TradingReply TradingCall::exchange(const QString& elements, const Attachment* attachment)
{
    // Stored before the sign-in check, so last_request holds the document even when nothing is
    // sent.
    request_ = request_document(elements);
    // Without a stored sign-in eBay can only refuse: nothing is sent, and
    // the caller asks for the sign-in.
    const bool signed_in = api_.password_login ? !api_.password_login->user_id.trimmed().isEmpty() &&
                                                     !api_.password_login->password.isEmpty()
                                               : !api_.token.trimmed().isEmpty();
    if (!signed_in)
        throw NoTokenStored();
    net::HttpClient http(api_.http);
    TradingReply reply;
    try {
        net::HttpReply answer =
            attachment ? post_multipart(http, api_.keys.server_url, trading_headers(api_, call_name_), request_.toUtf8(), *attachment)
                       : http.post(api_.keys.server_url, trading_headers(api_, call_name_), request_.toUtf8());
        // A body that is not the call's reply throws TransportError here, and is logged below as
        // no answer.
        reply = read_trading_reply(std::move(answer.body), call_name_);
    } catch (const net::TransportError& failure) {
        // The failure is logged and then rethrown unchanged. The request text comes from
        // logged_request, so the picture bytes never reach the log.
        if (api_.log)
            api_.log->log_call(call_name_, api_.keys.server_url, logged_request(attachment),
                               QStringLiteral("(no answer) ") + failure.detail(), api_.mask());
        throw;
    }
    // Every answered call is logged, whatever its Ack, before the Ack is checked.
    if (api_.log)
        api_.log->log_call(call_name_, api_.keys.server_url, logged_request(attachment), QString::fromUtf8(reply.text),
                           api_.mask());

    // Only "Failure" throws. Any other Ack is returned, with its errors in reply.errors.
    if (reply.ack == QLatin1String("Failure")) {
        std::optional<ErrorElement> error = first_trading_error(*reply.document);
        // A Failure reply without Errors still gives the error box a message.
        if (!error)
            error = ErrorElement{{QStringLiteral("Code"), {}},
                                 {QStringLiteral("ShortMessage"), QStringLiteral("eBay Error")},
                                 {QStringLiteral("LongMessage"), QStringLiteral("eBay refused the call without saying why.")}};
        throw EbayErrorReply(std::move(*error), std::move(reply));
    }
    return reply;
}

QString TradingCall::logged_request(const Attachment* attachment) const
{
    if (!attachment)
        return request_;
    // For example, "(with the picture a.jpg, 2048 bytes)".
    return request_ + QStringLiteral("\r\n(with the picture %1, %2 bytes)").arg(attachment->file_name).arg(attachment->data.size());
}

TradingReply read_trading_reply(QByteArray body, const QString& call_name)
{
    TradingReply reply;
    // Copies of the reply share one parsed document, so root() stays valid while any copy lives.
    reply.document = std::shared_ptr<pugi::xml_document>(parse_xml_reply(body).release());
    reply.text = std::move(body);
    const pugi::xml_node root = reply.root();
    const QString root_name = QString::fromUtf8(root.name());
    // For example, a GetItem call needs the root to be GetItemResponse.
    if (root_name != call_name + QStringLiteral("Response"))
        throw net::TransportError(net::TransportFailure::NotXml, not_ebays_reply(root_name));
    if (!root.child("Ack"))
        throw net::TransportError(net::TransportFailure::NotXml, cause::answer_not_ebays());
    reply.ack = text_of(root.child("Ack"));
    reply.timestamp = text_of(root.child("Timestamp"));
    for (pugi::xml_node e : root.children("Errors"))
        reply.errors.push_back({text_of(e.child("ErrorCode")), text_of(e.child("ShortMessage")),
                                text_of(e.child("LongMessage")), text_of(e.child("SeverityCode"))});
    if (const pugi::xml_node p = root.child("PaginationResult")) {
        PaginationResult page;
        // A missing or non-numeric count reads as 0, which PageWalk treats as no page count.
        page.total_pages = p.child("TotalNumberOfPages").text().as_llong();
        page.total_entries = p.child("TotalNumberOfEntries").text().as_llong();
        reply.pagination = page;
    }
    return reply;
}

QString ebay_request_time(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000Z"));
}

namespace {

// An eBay time read: its wall time as written and the zone offset written
// after it (0 for "Z" or none), in seconds east of GMT.
struct WrittenTime {
    QDate date;
    QTime time;
    int offset_seconds = 0;
};

bool ascii_digits(QStringView part)
{
    for (const QChar c : part)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// Callers check the digits first. At most four digits come in, so the result cannot overflow.
int number_of(QStringView digits)
{
    int n = 0;
    for (const QChar c : digits)
        n = n * 10 + (c.unicode() - u'0');
    return n;
}

// A zone offset as ISO 8601 writes it: "+hh:mm", "+hhmm" or "+hh" (or "-"),
// at most 14 hours as xs:dateTime allows.
std::optional<int> zone_offset_seconds(QStringView zone)
{
    // Lengths 3, 5 and 6 are "+hh", "+hhmm" and "+hh:mm". For example, "+05:30" gives 19800
    // seconds, "-0800" gives -28800, and "+14:01" is refused.
    const bool extended = zone.size() == 6 && zone[3] == QLatin1Char(':');
    if (!(zone.size() == 3 || zone.size() == 5 || extended) || (zone[0] != QLatin1Char('+') && zone[0] != QLatin1Char('-')))
        return std::nullopt;
    const QStringView hours = zone.sliced(1, 2);
    // For "+hh" the minutes are empty. ascii_digits accepts an empty view and number_of reads it
    // as 0.
    const QStringView minutes = zone.size() == 3 ? QStringView() : zone.sliced(extended ? 4 : 3, 2);
    if (!ascii_digits(hours) || !ascii_digits(minutes))
        return std::nullopt;
    const int h = number_of(hours);
    const int m = number_of(minutes);
    if (m > 59 || h * 60 + m > 14 * 60)
        return std::nullopt;
    return (zone[0] == QLatin1Char('-') ? -1 : 1) * (h * 3600 + m * 60);
}

// "YYYY-MM-DDTHH:MM:SS" (or a blank for the T), then an optional fraction of
// digits and an optional zone: "Z" or an offset; every number is ASCII digits.
std::optional<WrittenTime> read_written_time(QStringView t)
{
    // 19 characters is the shortest text the layout allows.
    if (t.size() < 19)
        return std::nullopt;
    const QChar sep = t[10];
    if (t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-') || (sep != QLatin1Char('T') && sep != QLatin1Char(' ')) ||
        t[13] != QLatin1Char(':') || t[16] != QLatin1Char(':'))
        return std::nullopt;
    // These are the start positions of year, month, day, hour, minute and second.
    for (const qsizetype from : {0, 5, 8, 11, 14, 17})
        if (!ascii_digits(t.sliced(from, from == 0 ? 4 : 2)))
            return std::nullopt;
    QStringView rest = t.sliced(19);
    int offset = 0;
    if (rest.endsWith(QLatin1Char('Z'))) {
        rest.chop(1);
    } else if (const qsizetype sign = std::max(rest.lastIndexOf(QLatin1Char('+')), rest.lastIndexOf(QLatin1Char('-')));
               sign >= 0) {
        const auto zone = zone_offset_seconds(rest.sliced(sign));
        if (!zone)
            return std::nullopt;
        offset = *zone;
        rest.truncate(sign);
    }
    // The fraction must be a dot and at least one digit. A lone "." or letters are refused.
    if (!rest.isEmpty() && !(rest.startsWith(QLatin1Char('.')) && rest.size() > 1 && ascii_digits(rest.sliced(1))))
        return std::nullopt;
    const QDate date(number_of(t.sliced(0, 4)), number_of(t.sliced(5, 2)), number_of(t.sliced(8, 2)));
    const QTime time(number_of(t.sliced(11, 2)), number_of(t.sliced(14, 2)), number_of(t.sliced(17, 2)));
    // Fields that are digits but no real date or time, such as 2026-02-30 or 24:00:00, are refused
    // here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return WrittenTime{date, time, offset};
}

}

std::optional<QDateTime> parse_ebay_time(QStringView text)
{
    const auto written = read_written_time(text.trimmed());
    if (!written)
        return std::nullopt;
    // GMT without a zone, a wall time like the book's: a time written with an
    // offset is moved to GMT, within the years the book's form can write.
    const QDateTime gmt = QDateTime(written->date, written->time, Qt::UTC).addSecs(-written->offset_seconds);
    // The shift can cross a year limit: 9999-12-31T23:00:00-02:00 lands in year 10000 and is
    // refused.
    if (gmt.date().year() < 1 || gmt.date().year() > 9999)
        return std::nullopt;
    return gmt;
}

QString stored_ebay_time(QStringView text)
{
    // A GMT time that reads is ASCII digits in place, so its text is the
    // stored form already: no round trip through the date formatter, which
    // costs a good part of reading a listing.
    const QStringView t = text.trimmed();
    const auto written = read_written_time(t);
    if (!written)
        return {};
    // Only a time with a nonzero offset goes through QDateTime. "Z", no zone and "+00:00" take the
    // quick path below.
    if (written->offset_seconds != 0) {
        const auto gmt = parse_ebay_time(t);
        return gmt ? gmt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    }
    // Keeps the first 19 characters and turns the separator into a blank, dropping any fraction.
    // For example, "2026-12-01T10:00:00.000Z" becomes "2026-12-01 10:00:00".
    QString stored = t.first(19).toString();
    stored[10] = QLatin1Char(' ');
    return stored;
}

}
