/*
 * Builds the sell page and writes it. Listing text is escaped for the bulk request, the
 * description and footer are wrapped in fixed HTML lines with CR LF ends, and the page is written
 * as UTF-8; a failed write comes back as a sentence.
 */
#include "lister/editor/sell_page.h"

#include "platform/cause/cause_words.h"
#include "platform/db/private_files.h"

#include <QStringList>

namespace gavelry::lister {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The box gives "\n" between lines, the book may hold "\r\n": the page has CR LF throughout.
QString crlf_lines(QString text)
{
    // CR LF is collapsed to LF first so that the next step cannot turn an existing "\r\n" into
    // "\r\r\n". For example, "a\r\nb\nc" becomes "a\r\nb\r\nc".
    text.replace(crlf, QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), crlf);
    return text;
}

}

QString escape_listing_text(const QString& text)
{
    QString out = text;
    // The ampersand must be replaced first. Done later, it would turn the "&lt;" already written
    // into "&amp;lt;".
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
    // join puts CR LF only between lines, so the one added here ends the last line.
    return lines.join(crlf) + crlf;
}

std::optional<QString> write_sell_page(const QString& path, const QString& text)
{
    // An empty reason means the write succeeded.
    if (const QString why = db::write_whole_file(path, text.toUtf8(), db::FileAccess::as_the_folder_gives); !why.isEmpty())
        return cause::sentence(why);
    return std::nullopt;
}

}
