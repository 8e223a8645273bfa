/*
 * Feeds text into the upload window's trace, one line for each piece ended by CR LF, and builds
 * the trace text of the connection's error event.
 */
#include "lister/upload/ftp_trace.h"

namespace gavelry::lister {

void add_ftp_trace(TraceList& list, const QString& text)
{
    constexpr int kept_lines = 100;
    if (list.count() > kept_lines)
        list.remove_first();
    const QLatin1String crlf("\r\n");
    QString rest = text.contains(crlf) ? text : text + crlf;
    qsizetype end = rest.indexOf(crlf);
    while (end >= 0) {
        list.append_selected(rest.left(end));
        // The +2 skips the CR LF itself: "a\r\nb" adds "a" and leaves "b", which the check below
        // adds as its own line.
        rest = rest.mid(end + 2);
        end = rest.indexOf(crlf);
    }
    if (!rest.isEmpty())
        list.append_selected(rest);
}

QString ftp_error_trace_text(int number, const QString& description)
{
    // 7 shows as " 7" and -7 as "-7".
    const QString shown = number < 0 ? QString::number(number) : QLatin1Char(' ') + QString::number(number);
    return QStringLiteral("Async Error:") + shown + QLatin1Char(' ') + description;
}

}
