#include "lister/editor/sell_page.h"

#include <QSaveFile>
#include <QStringList>

namespace gavelry::lister {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The box gives "\n" between lines, the book may hold "\r\n": the page has CR LF throughout.
QString crlf_lines(QString text)
{
    text.replace(crlf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), crlf);
    return text;
}

}

QString escape_listing_text(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

QString sell_page_text(const QString& description, const QString& footer)
{
    const QStringList lines{
        QStringLiteral("<html>"),
        QString(),
        QStringLiteral("<head>"),
        QStringLiteral("<title>ListItemForSale</title>"),
        QStringLiteral("</head>"),
        QStringLiteral("<blockquote>"),
        crlf_lines(description + footer),
        QStringLiteral("</blockquote>"),
        QStringLiteral("</form></body></html>"),
    };
    return lines.join(crlf) + crlf;
}

std::optional<QString> write_sell_page(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A full disk can give a short write without an error; commit would then keep the stub.
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("The disk may be full.") : reason;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

}
