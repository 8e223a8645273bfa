#pragma once

#include <QString>

namespace gavelry::lister {

// The trace list of the upload window, as add_ftp_trace works on it.
class TraceList {
public:
    virtual ~TraceList() = default;
    virtual int count() const = 0;
    virtual void remove_first() = 0;
    // Adds a last line and selects it, so that the list shows it.
    virtual void append_selected(const QString& line) = 0;
};

// One text into the trace: a list of more than 100 lines first loses its
// oldest; then each piece ended by CR LF becomes a line (a text without
// one is one line, an empty text one empty line). A rest after the last
// CR LF is a line of its own.
void add_ftp_trace(TraceList& list, const QString& text);

// The trace text of the connection's error event: "Async Error:", the
// number with a blank before it (a minus sign instead when negative), a
// blank and the description.
QString ftp_error_trace_text(int number, const QString& description);

inline QString ftp_done_trace_text() { return QStringLiteral("done event fired"); }

}
