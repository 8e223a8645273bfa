#pragma once

#include <QDateTime>
#include <QVariant>

namespace gavelry::core {

class AppContext;

// eBay's clock: the local time plus the Misc offsets (eBay time minus local
// time, in hours and in minutes; negative puts eBay behind). An hour offset
// that is Null or no number leaves `previous` as it was; such a minute offset
// gives the local time plus the hours alone.
QDateTime calculate_time(const QDateTime& now, const QVariant& hour_difference, const QVariant& minute_difference,
                         const QDateTime& previous);

// Sets ctx.ebay_time from ctx.clock and the Misc row of ctx.rs_misc; without
// a Misc row ebay_time stays as it was. Run at start and after the Setup page saves.
void calculate_time(AppContext& ctx);

}
