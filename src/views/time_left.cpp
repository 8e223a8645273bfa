/*
 * Turns an auction's stored end and the local clock into the time left on eBay's clock, a colour
 * band, a caption and display text. ebay_clock adds the Misc row's offsets to now, and
 * minutes_left counts from that reading to the end. time_band, band_caption and time_left_text
 * turn those minutes into what is shown. timer_text is what the timer rewrites for the current
 * row, and auction_end_time fills the panel, date editors included, when a row becomes current.
 */
#include "views/time_left.h"

#include "core/ebay_time.h"
#include "core/legacy_numbers.h"
#include "platform/db/recordset.h"
#include "views/record_dates.h"

#include <cmath>

namespace gavelry::views {

namespace {

// Stored times carry no zone: compare them as they read, so a change of
// daylight saving between now and the end moves nothing.
QDateTime as_read(const QDateTime& t)
{
    // The same date and time are relabelled as UTC, so no zone conversion happens. Both sides of
    // minutes_left pass through here, so both readings stay comparable.
    return QDateTime(t.date(), t.time(), Qt::UTC);
}

}

QDateTime ebay_clock(const QDateTime& now, const QVariant& hour_difference, const QVariant& minute_difference)
{
    const QDateTime local = as_read(now);
    return core::calculate_time(local, hour_difference, minute_difference, local);
}

QDateTime ebay_clock(const QDateTime& now, db::Recordset& rs_misc)
{
    // With no Misc row there is no offset, so the plain reading of now is eBay's clock.
    if (rs_misc.record_count() == 0)
        return as_read(now);
    // The recordset may sit before its first or after its last row. Moving to the first row lets
    // field() read the offsets.
    if (rs_misc.bof() || rs_misc.eof())
        rs_misc.move_first();
    return ebay_clock(now, rs_misc.field(QStringLiteral("Ebay_hour_difference")), rs_misc.field(QStringLiteral("Ebay_minute_difference")));
}

qint64 minutes_left(const QDateTime& ebay_now, const QDateTime& end)
{
    return core::minutes_between(as_read(ebay_now), as_read(end));
}

TimeBand time_band(qint64 m)
{
    // The bands compare hours with their fraction: 12 h 1 min is green, 12 h blue.
    const double h = double(m) / 60.0;
    if (h > 12)
        return TimeBand::MoreThan12Hours;
    // 120 minutes is exactly 2 h and is blue; 119 minutes is 1.98 h and falls to Under2Hours.
    if (h >= 2)
        return TimeBand::From2To12Hours;
    if (h >= 0)
        return TimeBand::Under2Hours;
    // Any negative count, even -1 minute, means the end has passed.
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
    // Both red bands fall through to this one colour.
    return QColor(255, 0, 0);
}

QString band_caption(TimeBand band)
{
    return band == TimeBand::Ended ? QStringLiteral("Ended") : QStringLiteral("Ends in H:M");
}

QString unended_caption()
{
    return band_caption(TimeBand::MoreThan12Hours);
}

QString hours_minutes_text(qint64 m)
{
    // Whole hours at or below the real number of hours, then what is left over.
    const qint64 hours = qint64(std::floor(double(m) / 60.0));
    // For example, 425 minutes gives 7 whole hours and 425 - 420 = 5 minutes, padded to "7:05".
    return QString::number(hours) + QLatin1Char(':') + QStringLiteral("%1").arg(m - 60 * hours, 2, 10, QLatin1Char('0'));
}

QString days_ago_text(qint64 m)
{
    const double days = double(m) / 60.0 / 24.0;
    // For example, -2160 minutes is -1.5 days, which rounds half to even to -2; llabs drops the
    // sign, giving "2 days".
    return QString::number(std::llabs(core::round_half_even(days))) + QStringLiteral(" days");
}

QString time_left_text(qint64 m)
{
    // Zero minutes is still hours and minutes, "0:00", not days ago.
    return m < 0 ? days_ago_text(m) : hours_minutes_text(m);
}

QString timer_text(bool has_current_row, const QVariant& end, const QDateTime& ebay_now)
{
    if (!has_current_row)
        return {};
    const auto e = stored_datetime(end);
    if (!e)
        return {};
    return time_left_text(minutes_left(ebay_now, *e));
}

PanelTime auction_end_time(const QVariant& start, const QVariant& end, const QDateTime& ebay_now, bool seller_view)
{
    PanelTime p;
    // The editors are filled first, so each early return below still carries them.
    p.editors = date_editor_values(start, end);
    const auto e = stored_datetime(end);
    if (!e) {
        p.text = QString();
        // unended_caption is the MoreThan12Hours caption, "Ends in H:M". The band stays nullopt,
        // so the colours are left as they were.
        p.caption = unended_caption();
        return p;
    }
    if (seller_view && !p.editors.start_date) {
        p.text = QString();
        return p;
    }
    const qint64 m = minutes_left(ebay_now, *e);
    p.band = time_band(m);
    p.caption = band_caption(*p.band);
    p.text = time_left_text(m);
    return p;
}

}
