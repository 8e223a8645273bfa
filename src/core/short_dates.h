#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <optional>

namespace gavelry::core {

// The user's short date, e.g. "11/13/26", "13/11/2026" or "13.11.26": the
// one form in which a date is written for the user (boxes, printed and saved
// reports) and read back.
QString short_date_pattern(const QLocale& locale);
QString short_date_text(const QDate& date, const QLocale& locale);
// That form as a box's hint and a refusal name it: "dd-mm-yyyy", "m/d/yy".
QString short_date_hint(const QLocale& locale);
// A date typed in that form, its year in two digits (00 to 29 this century)
// or four, or as ISO; nullopt for empty or unreadable text.
std::optional<QDate> read_short_date(const QString& text, const QLocale& locale);
// What a date box shows once it is left: the date typed, in the short form,
// so the box says what a report will print; text that is no date stays as
// typed, for the reader to refuse.
QString short_date_shown(const QString& typed, const QLocale& locale);

}
