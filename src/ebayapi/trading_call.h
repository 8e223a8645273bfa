#pragma once

#include "ebayapi/api_context.h"
#include "ebayapi/ebay_errors.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <stdexcept>
#include <vector>

namespace gavelry::ebayapi {

// One entry of a reply's Errors.
struct TradingError {
    QString code;
    QString short_message;
    QString long_message;
    QString severity;  // "Error" or "Warning"
};

struct PaginationResult {
    qint64 total_pages = 0;
    qint64 total_entries = 0;
};

// What every Trading reply carries, read into plain values; the call classes
// read their own data from `root`.
struct TradingReply {
    QByteArray text;
    std::shared_ptr<pugi::xml_document> document;
    QString ack;
    QString timestamp;  // as eBay wrote it
    std::vector<TradingError> errors;
    std::optional<PaginationResult> pagination;

    pugi::xml_node root() const { return document->document_element(); }
};

// eBay refused the call (Ack "Failure"): its first error in the shape the
// error box reads, and the whole reply.
class EbayErrorReply : public std::runtime_error {
public:
    EbayErrorReply(ErrorElement error, TradingReply reply);
    const ErrorElement& error() const { return error_; }
    const TradingReply& reply() const { return reply_; }

private:
    ErrorElement error_;
    TradingReply reply_;
};

// The base of the Trading calls: posts <CallNameRequest> in eBay's namespace
// with the token in RequesterCredentials and the X-EBAY-API-* headers, logs
// it when the context has a log, and reads the common part of the reply.
class TradingCall {
public:
    TradingCall(const ApiContext& api, QString call_name);
    virtual ~TradingCall() = default;

    const QString& call_name() const { return call_name_; }
    // The last request sent; it holds the token, so never show or log it.
    const QString& last_request() const { return request_; }

    // The request document around the call's own elements (already XML,
    // values escaped).
    QString request_document(const QString& elements) const;

    // A file sent after the request in one multipart/form-data body.
    struct Attachment {
        QString file_name;
        QByteArray data;
    };

protected:
    // Throws net::TransportError (no answer, HTTP status, cut, not XML),
    // EbayErrorReply and DiagnosticFileError (the log).
    TradingReply execute(const QString& elements);
    // The same with a binary attachment (UploadSiteHostedPictures).
    TradingReply execute_with_attachment(const QString& elements, const Attachment& attachment);

private:
    TradingReply exchange(const QString& elements, const Attachment* attachment);
    // The call log gets the XML part and the picture's name and size.
    QString logged_request(const Attachment* attachment) const;

    const ApiContext& api_;
    QString call_name_;
    QString request_;
};

// The multipart/form-data body eBay takes a picture in: the XML part named
// "XML Payload", then the file as a binary part. The boundary must occur in
// neither.
QByteArray multipart_body(const QByteArray& xml, const TradingCall::Attachment& attachment, const QByteArray& boundary);

// Reads Ack, Errors, Timestamp and PaginationResult. A reply is eBay's only
// when its root is the call's "<call_name>Response" element holding an Ack;
// anything else (a web page with status 200, another document, an empty
// body) throws net::TransportError (NotXml).
TradingReply read_trading_reply(QByteArray body, const QString& call_name);

// eBay's times: "2026-12-01T10:00:00.000Z". A request carries the given
// date-time's fields as they are; a stored time is "YYYY-MM-DD HH:MM:SS".
// A time read with a zone offset ("2026-12-14T15:47:00.000+02:00") is read
// as the GMT time it names, as every time the book keeps is GMT.
QString ebay_request_time(const QDateTime& value);
std::optional<QDateTime> parse_ebay_time(QStringView text);
// "2026-12-01 10:00:00"; empty when the text is no eBay time.
QString stored_ebay_time(QStringView text);

}
