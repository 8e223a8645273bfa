/*
 * Derives eBay's clock from the local clock plus whole-hour and minute offsets stored in the Misc
 * row, refusing null, non-numeric or out-of-range offsets. Storing a new offset counts the hour
 * boundaries between local now and eBay's reported time, writes it, rereads Misc and recomputes
 * the time at once.
 */
#include "core/ebay_time.h"

#include "core/app_context.h"
#include "core/legacy_numbers.h"

#include <QTimeZone>
#include <cmath>
#include <optional>

namespace gavelry::core {

namespace {

std::optional<qint64> offset(const QVariant& value, double limit)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!ok || !(std::fabs(number) <= limit))
        return std::nullopt;
    // Whole hours and minutes, rounded as the old date arithmetic did.
    return round_half_even(number);
}

}

bool clock_offset_in_range(qint64 hours, qint64 minutes)
{
    constexpr qint64 max_minutes = max_clock_offset_hours * 60;
    return hours >= -max_clock_offset_hours && hours <= max_clock_offset_hours && minutes >= -max_minutes &&
           minutes <= max_minutes;
}

QDateTime calculate_time(const QDateTime& now, const QVariant& hour_difference, const QVariant& minute_difference,
                         const QDateTime& previous)
{
    const auto hours = offset(hour_difference, double(max_clock_offset_hours));
    // An unusable hour offset keeps the previous time; an unusable minute offset keeps just the
    // hour shift.
    if (!hours)
        return previous;
    const QDateTime with_hours = now.addSecs(*hours * 3600);
    const auto minutes = offset(minute_difference, double(max_clock_offset_hours) * 60);
    if (!minutes)
        return with_hours;
    return with_hours.addSecs(*minutes * 60);
}

QDateTime ebay_time_as_local(const QDateTime& ebay_time)
{
    if (!ebay_time.isValid())
        return {};
    // The wall-clock fields are read as UTC rather than converted, then given in local time.
    return QDateTime(ebay_time.date(), ebay_time.time(), QTimeZone::utc()).toLocalTime();
}

void calculate_time(AppContext& ctx)
{
    db::Recordset& misc = ctx.rs_misc;
    if (misc.record_count() == 0)
        return;
    // Moves onto a record when the cursor sits outside the rows.
    if (misc.bof() || misc.eof())
        misc.move_first();
    ctx.ebay_time = calculate_time(ctx.clock.now(), misc.field(QStringLiteral("Ebay_hour_difference")),
                                   misc.field(QStringLiteral("Ebay_minute_difference")), ctx.ebay_time);
}

void store_clock_offset(AppContext& ctx, const QDateTime& ebay)
{
    // Only the hour column is written; the minute column keeps its stored value.
    ctx.db_main.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = ?"), {hour_boundaries(ctx.clock.now(), ebay)});
    ctx.clock_offset_taken = true;
    ctx.rs_misc.requery();
    calculate_time(ctx);
}

qint64 hour_boundaries(const QDateTime& from, const QDateTime& to)
{
    auto hour_of = [](const QDateTime& t) { return QDateTime(t.date(), QTime(t.time().hour(), 0), QTimeZone::utc()); };
    // Both times are cut to the whole hour first: 10:59 to 12:01 gives 2, not 1.
    return hour_of(from).secsTo(hour_of(to)) / 3600;
}

}
