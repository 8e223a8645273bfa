#pragma once

#include <QDateTime>
#include <QVariant>

namespace gavelry::core {

class AppContext;

// The widest clock offset either way, in hours (a century): anything wider
// is no offset but a mistake, and would run the date arithmetic out of range.
inline constexpr qint64 max_clock_offset_hours = 24LL * 366 * 100;
// Whether offsets of these hours and minutes are within that width.
bool clock_offset_in_range(qint64 hours, qint64 minutes = 0);

// eBay's clock: the local time plus the Misc offsets (eBay time minus local
// time, in hours and in minutes; negative puts eBay behind). An hour offset
// that is Null, no number or out of range leaves `previous` as it was; such a
// minute offset gives the local time plus the hours alone.
QDateTime calculate_time(const QDateTime& now, const QVariant& hour_difference, const QVariant& minute_difference,
                         const QDateTime& previous);

// The moment eBay's clock (ctx.ebay_time, whose face shows eBay's time, GMT)
// shows, on the local clock: what a box of the seller's own clock shows as now.
QDateTime ebay_time_as_local(const QDateTime& ebay_time);

// The whole hours between two wall-clock times, counted at hour boundaries
// (10:59:59 to 11:00:00 is 1, 10:00:00 to 10:59:59 is 0).
qint64 hour_boundaries(const QDateTime& from, const QDateTime& to);

// Sets ctx.ebay_time from ctx.clock and the Misc row of ctx.rs_misc; without
// a Misc row ebay_time stays as it was. Run at start and after the Setup page saves.
void calculate_time(AppContext& ctx);

// Stores eBay time minus the local clock, in whole hours, in Misc from a time
// eBay sent, marks the offset as measured for this run and sets ctx.ebay_time.
void store_clock_offset(AppContext& ctx, const QDateTime& ebay);

}
