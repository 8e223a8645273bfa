/*
 * Takes the sign-in token and its expiry from an address the browser reached, only when that
 * address is the configured accept page under https, or http that is_secure_or_loopback accepts.
 * Parameters are read from the still-encoded query, so a "+" in the token is not turned into a
 * space before the token's own percent-decoding.
 */
#include "browser/token_capture.h"

#include "browser/page_addresses.h"

#include <QUrl>

namespace gavelry::browser {

namespace {

// The raw (still escaped) value of the first query parameter of this name.
std::optional<QString> raw_parameter(const QString& query, QLatin1String name)
{
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // An item without "=" is skipped, and names compare case-sensitively. The first match
        // wins, so a later repeat of the same name is ignored.
        if (eq >= 0 && QStringView(item).left(eq) == name)
            return item.mid(eq + 1);
    }
    return std::nullopt;
}

// https, or plain http to this machine (the offline stand-in for eBay's pages).
bool trusted_scheme(const QUrl& url)
{
    return url.scheme() == QLatin1String("https") ||
           (url.scheme() == QLatin1String("http") && is_secure_or_loopback(url.toString(QUrl::FullyEncoded)));
}

bool same_page(const QUrl& reached, const QUrl& accept)
{
    const int default_port = reached.scheme() == QLatin1String("https") ? 443 : 80;
    return trusted_scheme(reached) && reached.scheme() == accept.scheme() &&
           reached.host().compare(accept.host(), Qt::CaseInsensitive) == 0 &&
           reached.port(default_port) == accept.port(default_port) &&
           reached.path(QUrl::FullyDecoded) == accept.path(QUrl::FullyDecoded);
}

}

std::optional<CapturedToken> token_from_accept_address(const QString& address, const QString& accept_page)
{
    if (accept_page.trimmed().isEmpty())
        return std::nullopt;
    // Strict parsing leaves a malformed address invalid instead of repairing it, so it fails the
    // isValid check below.
    const QUrl reached(address, QUrl::StrictMode);
    const QUrl accept(accept_page.trimmed(), QUrl::StrictMode);
    if (!reached.isValid() || !accept.isValid() || !same_page(reached, accept))
        return std::nullopt;

    const QString query = reached.query(QUrl::FullyEncoded);
    const auto raw_token = raw_parameter(query, QLatin1String("ebaytkn"));
    if (!raw_token)
        return std::nullopt;
    // Every escape is decoded and "+" stays "+": tokens are base64 text.
    const QString token = QString::fromUtf8(QByteArray::fromPercentEncoding(raw_token->toLatin1()));
    // A token of blanks only, after decoding, counts as no token.
    if (token.trimmed().isEmpty())
        return std::nullopt;

    QString expiry = raw_parameter(query, QLatin1String("tknexp")).value_or(QString());
    const qsizetype plus = expiry.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        expiry.truncate(plus);
    return CapturedToken{token, expiry};
}

}
