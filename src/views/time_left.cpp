#include "views/time_left.h"

#include "core/legacy_numbers.h"
#include "platform/db/recordset.h"
#include "views/record_dates.h"

#include <cmath>

namespace gavelry::views {

namespace {

qint64 whole(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return 0;
    return core::round_half_even(v.toDouble());
}

// Stored times carry no zone: compare them as they read, so a change of
// daylight saving between now and the end moves nothing.
QDateTime as_read(const QDateTime& t)
{
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

}

EbayOffset read_ebay_offset(const db::Recordset& rs_misc)
{
    EbayOffset offset;
    if (rs_misc.bof() || rs_misc.eof())
        return offset;
    offset.hours = whole(rs_misc.field(QStringLiteral("Ebay_hour_difference")));
    offset.minutes = whole(rs_misc.field(QStringLiteral("Ebay_minute_difference")));
    return offset;
}

qint64 minutes_left(const QDateTime& now, const QDateTime& end, EbayOffset offset)
{
    return core::minutes_between(as_read(now), as_read(end)) - 60 * offset.hours - offset.minutes;
}

TimeBand time_band(qint64 m)
{
    // The bands compare hours with their fraction: 12 h 1 min is green, 12 h blue.
    const double h = double(m) / 60.0;
    if (h > 12)
        return TimeBand::MoreThan12Hours;
    if (h >= 2)
        return TimeBand::From2To12Hours;
    if (h >= 0)
        return TimeBand::Under2Hours;
    return TimeBand::Ended;
}

QColor band_colour(TimeBand band)
{
    switch (band) {
    case TimeBand::MoreThan12Hours:
        return QColor(0, 128, 0);
    case TimeBand::From2To12Hours:
        return QColor(0, 0, 255);
    case TimeBand::Under2Hours:
    case TimeBand::Ended:
        break;
    }
    return QColor(255, 0, 0);
}

QString band_caption(TimeBand band)
{
    return band == TimeBand::Ended ? QStringLiteral("Ended") : QStringLiteral("Ends in H:M");
}

QString hours_minutes_text(qint64 m)
{
    // Whole hours at or below the real number of hours, then what is left over.
    const qint64 hours = qint64(std::floor(double(m) / 60.0));
    return QString::number(hours) + QLatin1Char(':') + QString::number(m - 60 * hours);
}

QString days_ago_text(qint64 m)
{
    const double days = double(m) / 60.0 / 24.0;
    return QString::number(std::llabs(core::round_half_even(days))) + QStringLiteral(" days");
}

QString time_left_text(qint64 m)
{
    return m < 0 ? days_ago_text(m) : hours_minutes_text(m);
}

QString timer_text(bool has_current_row, const QVariant& end, const QDateTime& now, EbayOffset offset)
{
    if (!has_current_row)
        return QStringLiteral("0:0");
    const auto e = stored_datetime(end);
    if (!e)
        return QStringLiteral(":0");
    return time_left_text(minutes_left(now, *e, offset));
}

PanelTime auction_end_time(const QVariant& start, const QVariant& end, const QDateTime& now, EbayOffset offset)
{
    PanelTime p;
    p.editors = date_editor_values(start, end);
    if (const auto e = stored_datetime(end)) {
        const qint64 m = minutes_left(now, *e, offset);
        p.band = time_band(m);
        p.text = time_left_text(m);
    }
    return p;
}

}
