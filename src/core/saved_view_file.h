#pragma once

#include <QString>
#include <QStringList>

// gy.ini beside the book: the last seller view, so the next start shows it
// again. Five lines, each ended by CR LF:
//   1 the layout text ("Seller")     2 the user id, between double quotes
//   3 the status text                4 the view's query, "... order by end desc"
//   5 the site
// Line 4 is kept for the record only; the view is rebuilt from lines 1, 2, 3 and 5.
namespace gavelry::core {

struct SavedView {
    QString view_type;
    QString userid;
    QString status;
    QString query;
    QString site;
};

// The file's name beside the book, for AppContext::folder_file.
inline QString gy_ini_name() { return QStringLiteral("/gy.ini"); }

// Line 4 from the view's select and where text.
QString gy_ini_query_line(const QString& select_and_where);

// Shutdown writes the file only for the seller layout ("Seller", case counts)
// showing at least one row, with the free filter off; otherwise an earlier
// file stays in force.
bool gy_ini_wanted(qint64 seller_record_count, bool free_filter_checked, const QString& auction_type);

// Replaces the file as a whole or not at all: on failure any earlier file is
// left as it was, false is returned and *error says why. A line that the
// reading rule would cut (a comma, leading blanks) is written in double quotes.
bool write_gy_ini(const QString& path, const SavedView& view, QString* error = nullptr);

struct GyIniRead {
    // Fields read before a failure keep what was read; the others stay empty.
    SavedView view;
    // The file is missing or unreadable, or ends before its fifth field.
    bool ini_read_failed = false;
};

// Reads five fields in order. Each field: leading blanks skipped; one that
// begins with a double quote runs to the next double quote on its line and is
// taken without the quotes (anything after it up to a comma or the line end is
// dropped); any other field ends at a comma or the line end. A comma leaves
// the rest of its line for the next field.
GyIniRead read_gy_ini(const QString& path);

// Up to `count` fields of a text by the same rule; fewer when the text ends first.
QStringList read_text_fields(const QString& text, int count);

}
