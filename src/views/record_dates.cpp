/*
 * Converts record dates between their stored form and the panel text and editor values.
 * stored_datetime is the one reader of stored values: panel_text, date_editor_values and
 * dates_after_edit all go through it. A value it cannot read therefore shows as a blank panel and
 * leaves its date editor empty.
 */
#include "views/record_dates.h"

namespace gavelry::views {

std::optional<QDateTime> stored_datetime(const QVariant& value)
{
    // Null and invalid variants are treated alike as no date.
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional(dt) : std::nullopt;
    }
    // A typed date has no time, so it is read as midnight.
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional(QDateTime(d, QTime(0, 0))) : std::nullopt;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Each format must match the whole text, so a value with fractional seconds fails the first
    // three and is read by the last.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid())
            return dt;
    }
    // A bare date with no time is read as midnight, the same as a typed QDate.
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return QDateTime(d, QTime(0, 0));
    return std::nullopt;
}

QString stored_text(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString stored_text(const QDate& value)
{
    return value.toString(Qt::ISODate);
}

bool day_first(const QLocale& locale)
{
    // Only the first character of the short pattern decides, so a pattern beginning with the year
    // counts as month first.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    return pattern.startsWith(QLatin1Char('d')) || pattern.startsWith(QLatin1Char('D'));
}

QString date_editor_format(const QLocale& locale)
{
    // The regional separator: the first character of the short pattern that is not a field letter.
    QChar sep = QLatin1Char('/');
    // When the pattern has no separator, the slash stays. Example: "dd.MM.yy" gives "dd.MM.yyyy",
    // and "M/d/yy" gives "MM/dd/yyyy".
    for (const QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (!c.isLetter()) {
            sep = c;
            break;
        }
    }
    return day_first(locale) ? QStringLiteral("dd%1MM%1yyyy").arg(sep) : QStringLiteral("MM%1dd%1yyyy").arg(sep);
}

QString panel_text(const QVariant& value, const QLocale& locale)
{
    const auto dt = stored_datetime(value);
    if (!dt)
        return {};
    QString text = short_date_text(dt->date(), locale);
    // A time of exactly midnight is not shown, so a stored date-only value and a date-time at
    // 00:00:00 look the same.
    if (dt->time() != QTime(0, 0))
        text += QLatin1Char(' ') + locale.toString(dt->time(), QStringLiteral("HH:mm:ss"));
    return text;
}

DateEditorValues date_editor_values(const QVariant& start, const QVariant& end)
{
    DateEditorValues v;
    if (const auto e = stored_datetime(end)) {
        v.end_time = e->time();
        v.end_date = e->date();
    } else {
        // A missing End still gives the time editor a value, midnight, while its date editor stays
        // blank.
        v.end_time = QTime(0, 0);
    }
    if (const auto s = stored_datetime(start))
        v.start_date = s->date();
    return v;
}

EditedDates dates_after_edit(const QVariant& old_start, const DateEditorValues& editors)
{
    EditedDates out;
    if (editors.end_date) {
        const QTime t = editors.end_time.isValid() ? editors.end_time : QTime(0, 0);
        // Rebuilt from hour, minute and second only, so any milliseconds in the editor are
        // dropped. An invalid time falls back to midnight.
        out.end = QDateTime(*editors.end_date, QTime(t.hour(), t.minute(), t.second()));
    }
    if (editors.start_date) {
        const auto before = stored_datetime(old_start);
        // The start's time of day comes from the old stored Start, not from any editor.
        out.start = QDateTime(*editors.start_date, before ? before->time() : QTime(0, 0));
    }
    return out;
}

}
