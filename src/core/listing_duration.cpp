/*
 * Checks typed and stored listing durations against listing_durations and turns them into eBay's
 * codes. Both other functions go through read_listing_duration, so one rule decides what counts as
 * a duration.
 */
#include "core/listing_duration.h"

#include <algorithm>

namespace gavelry::core {

std::optional<QString> read_listing_duration(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("GTC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("GTC");
    // Whole days in plain digits only: "7.0", "+7" and "٧" are no list entry as typed.
    if (t.isEmpty() || t.size() > 9 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    // The nine-digit limit keeps toInt within int range. Renumbering drops leading zeros, so "007"
    // becomes "7" before the list check.
    const QString days = QString::number(t.toInt());
    if (std::none_of(listing_durations.begin(), listing_durations.end(), [&days](const char* d) { return days == QLatin1String(d); }))
        return std::nullopt;
    return days;
}

std::optional<QString> row_listing_duration(const QVariant& length)
{
    // Only a null or blank Length gets the default. Any other Length must pass the list check, so
    // "4" gives nullopt.
    if (length.isNull() || length.toString().trimmed().isEmpty())
        return QString::fromLatin1(default_listing_duration);
    return read_listing_duration(length.toString());
}

std::optional<QString> listing_duration_code(const QString& duration)
{
    const auto days = read_listing_duration(duration);
    if (!days)
        return std::nullopt;
    return *days == QLatin1String("GTC") ? *days : QStringLiteral("Days_") + *days;
}

}
