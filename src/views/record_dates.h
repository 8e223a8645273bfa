#pragma once

#include "core/short_dates.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

// The record panel's dates: stored as ISO text, shown in the regional form.
namespace gavelry::views {

// A stored date or date-time ("YYYY-MM-DD HH:MM:SS", "YYYY-MM-DD", or the
// "T" form); nullopt for Null, empty or unreadable text.
std::optional<QDateTime> stored_datetime(const QVariant& value);
QString stored_text(const QDateTime& value);
QString stored_text(const QDate& value);

using core::read_short_date;
using core::short_date_text;
// The date editors are day first when the regional short date starts with the day.
bool day_first(const QLocale& locale);
// The editors' display format: "dd/MM/yyyy" or "MM/dd/yyyy" with the regional separator.
QString date_editor_format(const QLocale& locale);
// A panel's text for a stored date: short date, and the time when there is one.
QString panel_text(const QVariant& value, const QLocale& locale);

// What the three date editors hold: the end's time of day, the end date and
// the start date; a date editor is blank (nullopt) for a row without that date.
struct DateEditorValues {
    QTime end_time;
    std::optional<QDate> end_date;
    std::optional<QDate> start_date;
};

// The editors' values for a row's Start and End.
DateEditorValues date_editor_values(const QVariant& start, const QVariant& end);

// Start and End after a date edit. Both keep their time of day: the end
// takes the end editors' date and time, the start the start editor's date
// with its own time (midnight for a start that had none). A blank editor
// leaves its field as it was (nullopt).
struct EditedDates {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
};
EditedDates dates_after_edit(const QVariant& old_start, const DateEditorValues& editors);

}
