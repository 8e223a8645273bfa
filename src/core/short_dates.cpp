#include "core/short_dates.h"

namespace gavelry::core {

QString short_date_pattern(const QLocale& locale)
{
    return locale.dateFormat(QLocale::ShortFormat);
}

QString short_date_text(const QDate& date, const QLocale& locale)
{
    return locale.toString(date, short_date_pattern(locale));
}

QString short_date_hint(const QLocale& locale)
{
    return short_date_pattern(locale).toLower();
}

std::optional<QDate> read_short_date(const QString& text, const QLocale& locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const QString pattern = short_date_pattern(locale);
    // The same form with the year in the other width: "13/11/26" where the
    // region writes "13/11/2026", and back.
    QString other = pattern;
    if (pattern.contains(QLatin1String("yyyy")))
        other.replace(QLatin1String("yyyy"), QLatin1String("yy"));
    else
        other.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // Days and months may be typed without their leading zero: "1/3/26".
    const auto unpadded = [](QString form) {
        return form.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    };
    for (const QString& form : {pattern, other, unpadded(pattern), unpadded(other)}) {
        QDate d = locale.toDate(t, form);
        if (!d.isValid())
            continue;
        // Two-digit years 00 to 29 are this century, as the regional short dates read.
        if (!form.contains(QLatin1String("yyyy")) && d.year() >= 1900 && d.year() < 1930)
            d = d.addYears(100);
        return d;
    }
    const QDate iso = QDate::fromString(t, Qt::ISODate);
    return iso.isValid() ? std::optional(iso) : std::nullopt;
}

QString short_date_shown(const QString& typed, const QLocale& locale)
{
    const auto date = read_short_date(typed, locale);
    return date ? short_date_text(*date, locale) : typed;
}

}
