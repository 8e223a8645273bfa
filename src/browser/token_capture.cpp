#include "browser/token_capture.h"

#include <QUrl>

namespace gavelry::browser {

namespace {

// The raw (still escaped) value of the first query parameter of this name.
std::optional<QString> raw_parameter(const QString& query, QLatin1String name)
{
    for (const QString& item : query.split(QLatin1Char('&'))) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq >= 0 && QStringView(item).left(eq) == name)
            return item.mid(eq + 1);
    }
    return std::nullopt;
}

bool same_page(const QUrl& reached, const QUrl& accept)
{
    return reached.scheme() == QLatin1String("https") && accept.scheme() == QLatin1String("https") &&
           reached.host().compare(accept.host(), Qt::CaseInsensitive) == 0 && reached.port(443) == accept.port(443) &&
           reached.path(QUrl::FullyDecoded) == accept.path(QUrl::FullyDecoded);
}

}

std::optional<CapturedToken> token_from_accept_address(const QString& address, const QString& accept_page)
{
    if (accept_page.trimmed().isEmpty())
        return std::nullopt;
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
    if (token.trimmed().isEmpty())
        return std::nullopt;

    QString expiry = raw_parameter(query, QLatin1String("tknexp")).value_or(QString());
    const qsizetype plus = expiry.indexOf(QLatin1Char('+'));
    if (plus >= 0)
        expiry.truncate(plus);
    return CapturedToken{token, expiry};
}

}
