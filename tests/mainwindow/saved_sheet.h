/*
 * Reads tables the program saved back into rows the tests can compare. read_sheet runs an embedded
 * Python script that opens a workbook with openpyxl. The script prints each cell of the active
 * sheet as a JSON triple of kind, text and number, and the C++ side parses that into SheetRows.
 * read_text_table parses a comma-separated file itself, character by character, while tracking
 * whether it is inside quotes.
 */
#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <vector>

namespace gavelry::test {

// A cell of a saved table as a spreadsheet program shows it: "s" text, "n"
// number, "d" date (its text written through the cell's own number format).
struct SheetCell {
    QString kind;
    QString text;
    // Set only for "n" cells; 0 for text, dates and empty cells.
    double number = 0;
};
using SheetRows = std::vector<std::vector<SheetCell>>;

// The first sheet of a workbook read by openpyxl; `missing` is set when the
// reader is not installed.
inline SheetRows read_sheet(const QString& path, bool& missing)
{
    // The script reads the first section of a date's number format. Backslash escapes and quoted
    // text become literals, and runs of d, m or y in either case become fields. Two d or m letters
    // give two digits, for example day 5 as "05". "mmm" gives the short month name and four y
    // letters give the full year. Empty cells become empty text.
    const char* script = R"(
import datetime, json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).active
def fields(fmt):
    i = 0
    while i < len(fmt):
        c = fmt[i]
        if c == '\\':
            yield 'lit', fmt[i + 1]; i += 2; continue
        if c == '"':
            j = fmt.index('"', i + 1); yield 'lit', fmt[i + 1:j]; i = j + 1; continue
        n = 1
        while i + n < len(fmt) and fmt[i + n].lower() == c.lower():
            n += 1
        yield (c.lower(), n) if c.lower() in 'dmy' else ('lit', fmt[i:i + n]); i += n
def shown(d, fmt):
    out = ''
    for kind, n in fields(fmt.split(';')[0]):
        if kind == 'lit': out += n
        elif kind == 'd': out += '%02d' % d.day if n == 2 else str(d.day)
        elif kind == 'm': out += '%02d' % d.month if n == 2 else d.strftime('%b') if n == 3 else str(d.month)
        else: out += str(d.year) if n == 4 else '%02d' % (d.year % 100)
    return out
def cell(c):
    v = c.value
    if v is None: return ['s', '', 0]
    if isinstance(v, datetime.datetime): return ['d', shown(v, c.number_format), 0]
    if isinstance(v, (int, float)): return ['n', repr(v), float(v)]
    return ['s', str(v), 0]
print(json.dumps([[cell(c) for c in r] for r in ws.iter_rows()]))
)";
    QProcess py;
    // The script goes in with -c and the workbook path becomes its sys.argv[1].
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
    SheetRows rows;
    // A process that fails to start or runs past 60 seconds yields no rows and leaves missing
    // unchanged.
    if (!py.waitForFinished(60000))
        return rows;
    missing = py.readAllStandardError().contains("ModuleNotFoundError");
    // Output that is not a JSON array parses to nothing, so the result is empty.
    const QJsonArray sheet = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
    for (const QJsonValue& r : sheet) {
        std::vector<SheetCell>& row = rows.emplace_back();
        for (const QJsonValue& c : r.toArray()) {
            const QJsonArray a = c.toArray();
            row.push_back({a[0].toString(), a[1].toString(), a[2].toDouble()});
        }
    }
    return rows;
}

// The rows of a saved text table: "," between fields, a quoted field's
// doubled quotes read as one.
inline std::vector<QStringList> read_text_table(const QString& path)
{
    QFile f(path);
    std::vector<QStringList> rows;
    // A file that cannot be opened gives no rows.
    if (!f.open(QIODevice::ReadOnly))
        return rows;
    const QString text = QString::fromUtf8(f.readAll());
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and a single quote closes the field.
            // Commas and newlines in quotes stay in the text.
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += c, ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n') {
            row << field;
            field.clear();
            // A row is added only at an unquoted newline.
            rows.push_back(row);
            row.clear();
        } else {
            field += c;
        }
    }
    return rows;
}

}
