#pragma once

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

#include "views/record_dates.h"

namespace gavelry::db {
class Recordset;
}

namespace gavelry::views {

// eBay's clock at this local time: the Misc row's hour and minute offsets
// added (an empty offset, or a book without the row, counts as 0). Stored
// times carry no zone, so the result is a plain reading to compare with them.
QDateTime ebay_clock(const QDateTime& now, db::Recordset& rs_misc);
QDateTime ebay_clock(const QDateTime& now, const QVariant& hour_difference, const QVariant& minute_difference);

// Minutes left until the end on eBay's clock: the minute boundaries between
// the two. Positive while the auction runs.
qint64 minutes_left(const QDateTime& ebay_now, const QDateTime& end);

// The four bands of the time left, tested in this order.
enum class TimeBand {
    MoreThan12Hours, // green
    From2To12Hours,  // blue, 2 and 12 included
    Under2Hours,     // red, still running (0 included)
    Ended,           // red
};

TimeBand time_band(qint64 minutes_left);
QColor band_colour(TimeBand band);
// The caption above the time left: "Ends in H:M" or "Ended".
QString band_caption(TimeBand band);

// "5:07", "170:30", "0:45": whole hours and the minutes after them, two digits.
QString hours_minutes_text(qint64 minutes_left);
// "1 days": hours ago over 24, halves to even, without sign.
QString days_ago_text(qint64 minutes_left);
// The text the timer keeps writing: days ago once ended, else hours and minutes.
QString time_left_text(qint64 minutes_left);

// What the timer shows for the view's current row: nothing without a
// current row or without an end.
QString timer_text(bool has_current_row, const QVariant& end, const QDateTime& ebay_now);

// What the panel shows when a row becomes current: the date editors, and,
// when the row has an end, its band (colour and caption) and time left;
// a row without an end (a new copy) empties the time left and shows the
// caption it has before any row, never an earlier row's "Ended".
// A seller row with an end but no start empties the time left and keeps
// the colours and caption, as the seller's start editor has no date to
// take; the timer writes the time left again at its next tick.
struct PanelTime {
    DateEditorValues editors;
    std::optional<TimeBand> band;   // nullopt: the colours stay
    std::optional<QString> caption; // nullopt: the caption stays
    std::optional<QString> text;    // nullopt: the time left stays
};
// The caption above the time left before any row's end is known.
QString unended_caption();
PanelTime auction_end_time(const QVariant& start, const QVariant& end, const QDateTime& ebay_now, bool seller_view);

}
