/*
 * Checks how the auction time-left panel is worked out: auction_end_time turns a row's stored
 * start and end, an eBay clock and the layout into a PanelTime with text, an optional colour band,
 * a caption and editor values. timer_text must give the same text while the row stays current. The
 * eBay clock is the local clock moved by an hour offset and a minute offset, given directly or
 * read from the Misc table. Every case measures from one fixed local moment, so results never
 * depend on when the tests run.
 */
#include "views/time_left.h"

#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using namespace gavelry::views;

namespace {

// Thirty seconds into a minute, so a check can tell whole minute boundaries apart from elapsed
// seconds.
const QDateTime now(QDate(2007, 5, 24), QTime(10, 0, 30));

QString stored(qint64 minutes_from_now)
{
    // Ends are stored as text; e.g. 13 * 60 + 5 minutes adds 47100 seconds, giving 2007-05-24
    // 23:05:30 before stored_text formats it.
    return stored_text(now.addSecs(minutes_from_now * 60));
}

struct Offset {
    // QVariant so a case can also pass an empty value, which ebay_clock treats as no offset.
    QVariant hours = 0;
    QVariant minutes = 0;
};

struct TimeLeftCase {
    const char* name;
    qint64 end_minutes; // end relative to the local clock
    // Moves the eBay clock forward: with 8 hours, an end 9 hours away on the local clock leaves
    // 1:00.
    Offset offset;
    const char* text;
    QColor colour;
    const char* caption;
};

// Bands as the cases below set them: more than 12 hours left is green, 2 to 12 hours inclusive
// blue, under 2 hours or ended red.
const QColor green(0, 128, 0), blue(0, 0, 255), red(255, 0, 0);

// Makes failure messages name the case.
void PrintTo(const TimeLeftCase& c, std::ostream* os) { *os << c.name; }

class TimeLeftTable : public ::testing::TestWithParam<TimeLeftCase> {};

}

TEST_P(TimeLeftTable, BandColourCaptionAndText)
{
    const TimeLeftCase& c = GetParam();
    const QDateTime ebay_now = ebay_clock(now, c.offset.hours, c.offset.minutes);
    // The start a week before is needed because a seller row without a start gets no band and no
    // text; true asks for the seller layout.
    const PanelTime p = auction_end_time(stored(-7 * 24 * 60), stored(c.end_minutes), ebay_now, true);
    ASSERT_TRUE(p.band.has_value());
    EXPECT_EQ(p.text, QString::fromLatin1(c.text));
    EXPECT_EQ(band_colour(*p.band), c.colour);
    EXPECT_EQ(band_caption(*p.band), QString::fromLatin1(c.caption));
    EXPECT_EQ(p.caption, QString::fromLatin1(c.caption));
    // The timer writes the same text while the row stays current.
    EXPECT_EQ(timer_text(true, stored(c.end_minutes), ebay_now), QString::fromLatin1(c.text));
}

// The boundaries sit at exactly 12 and 2 hours, both blue. An ended row shows hours ago divided by
// 24, rounded half to even: 30 hours is 1.25 days giving 1, 36 is 1.5 giving 2, 60 is 2.5 giving
// 2, 12 is 0.5 giving 0. Hours are not capped at 24 and minutes keep two digits.
INSTANTIATE_TEST_SUITE_P(
    TimeLeft, TimeLeftTable,
    ::testing::Values(
        TimeLeftCase{"thirteen_hours_five", 13 * 60 + 5, {}, "13:05", green, "Ends in H:M"},
        TimeLeftCase{"twelve_hours_is_blue", 12 * 60, {}, "12:00", blue, "Ends in H:M"},
        TimeLeftCase{"twelve_hours_one_is_green", 12 * 60 + 1, {}, "12:01", green, "Ends in H:M"},
        TimeLeftCase{"two_hours_is_blue", 120, {}, "2:00", blue, "Ends in H:M"},
        TimeLeftCase{"one_fifty_nine_is_red", 119, {}, "1:59", red, "Ends in H:M"},
        TimeLeftCase{"no_whole_minute_left", 0, {}, "0:00", red, "Ends in H:M"},
        TimeLeftCase{"seventy_hours", 170 * 60 + 30, {}, "170:30", green, "Ends in H:M"},
        TimeLeftCase{"minutes_keep_two_digits", 65 * 60 + 6, {}, "65:06", green, "Ends in H:M"},
        TimeLeftCase{"ended_30_hours_ago", -30 * 60, {}, "1 days", red, "Ended"},
        TimeLeftCase{"ended_36_hours_ago_half_to_even", -36 * 60, {}, "2 days", red, "Ended"},
        TimeLeftCase{"ended_12_hours_ago", -12 * 60, {}, "0 days", red, "Ended"},
        TimeLeftCase{"ended_60_hours_ago_half_to_even", -60 * 60, {}, "2 days", red, "Ended"},
        TimeLeftCase{"ended_one_minute_ago", -1, {}, "0 days", red, "Ended"},
        TimeLeftCase{"hour_offset_8", 9 * 60, {8, 0}, "1:00", red, "Ends in H:M"},
        TimeLeftCase{"minute_offset", 60, {0, 15}, "0:45", red, "Ends in H:M"},
        TimeLeftCase{"offset_makes_it_ended", 60, {2, 0}, "0 days", red, "Ended"},
        TimeLeftCase{"empty_offsets_count_as_none", 60, {QVariant(), QVariant()}, "1:00", red, "Ends in H:M"},
        TimeLeftCase{"empty_minute_offset_keeps_the_hours", 9 * 60, {8, QVariant()}, "1:00", red, "Ends in H:M"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeLeft, CountsMinuteBoundariesNotSeconds)
{
    // 10:00:30 to 10:01:00 crosses one minute boundary; 10:00:30 to 10:00:59 none.
    EXPECT_EQ(minutes_left(now, QDateTime(now.date(), QTime(10, 1, 0))), 1);
    // Same minute as 10:00:30, so no boundary is crossed and the result is 0.
    EXPECT_EQ(minutes_left(now, QDateTime(now.date(), QTime(10, 0, 59))), 0);
    // A moment before now crosses back over 10:00:00, giving -1 rather than 0.
    EXPECT_EQ(minutes_left(now, QDateTime(now.date(), QTime(9, 59, 59))), -1);
}

TEST(TimeLeft, TimerOnEmptyViewAndRowWithoutEndIsEmpty)
{
    // No current row, a missing end and an end stored as empty text each give an empty string.
    EXPECT_EQ(timer_text(false, QVariant(), now), QString());
    EXPECT_EQ(timer_text(true, QVariant(), now), QString());
    EXPECT_EQ(timer_text(true, QStringLiteral(""), now), QString());
}

TEST(TimeLeft, RowWithoutEndLeavesBandEmptiesTextAndBlanksEditors)
{
    for (bool seller_view : {true, false}) {
        // Both layouts behave alike when both start and end are missing.
        const PanelTime p = auction_end_time(QVariant(), QVariant(), now, seller_view);
        EXPECT_FALSE(p.band.has_value());
        // Emptied, so the previous row's time left never stays; nor its
        // "Ended": a row with no end (a new copy) has not ended.
        EXPECT_EQ(p.text, QString());
        EXPECT_EQ(p.caption, QStringLiteral("Ends in H:M"));
        EXPECT_FALSE(p.editors.end_date.has_value());
        EXPECT_FALSE(p.editors.start_date.has_value());
    }
}

TEST(TimeLeft, EditorsGetTheRowsDates)
{
    // Counting minute boundaries from 10:00:30 to 21:07:09 gives 667, shown as 11:07; the editors
    // get the date and time split from the stored text.
    const PanelTime p = auction_end_time(QStringLiteral("2007-05-17 08:15:00"), QStringLiteral("2007-05-24 21:07:09"), now, true);
    EXPECT_EQ(p.editors.end_time, QTime(21, 7, 9));
    EXPECT_EQ(p.editors.end_date, QDate(2007, 5, 24));
    EXPECT_EQ(p.editors.start_date, QDate(2007, 5, 17));
    EXPECT_EQ(p.text, QStringLiteral("11:07"));
}

TEST(TimeLeft, SellerRowWithEndButNoStartEmptiesTheTextAndKeepsTheBand)
{
    const QString end = QStringLiteral("2007-05-24 21:07:09");
    const PanelTime seller = auction_end_time(QVariant(), end, now, true);
    EXPECT_EQ(seller.editors.end_date, QDate(2007, 5, 24));
    EXPECT_EQ(seller.editors.end_time, QTime(21, 7, 9));
    EXPECT_FALSE(seller.editors.start_date.has_value());
    EXPECT_FALSE(seller.band.has_value());
    // Unlike a row with no end, which resets the caption, here the caption is left without a
    // value.
    EXPECT_FALSE(seller.caption.has_value());
    EXPECT_EQ(seller.text, QString());
    // The buyer row shows its time left as usual.
    const PanelTime buyer = auction_end_time(QVariant(), end, now, false);
    // The buyer layout needs no start: 11:07 left falls in the 2 to 12 hour band.
    EXPECT_EQ(buyer.band, TimeBand::From2To12Hours);
    EXPECT_EQ(buyer.text, QStringLiteral("11:07"));
}

TEST(TimeLeft, EbayClockComesFromTheMiscRow)
{
    test::TempBook book;
    auto& db = book.db();
    const QDateTime local(QDate(2007, 5, 24), QTime(10, 0));
    // Opens Misc afresh on each call so each UPDATE below is seen.
    auto clock = [&] {
        db::Recordset misc = db.open_table(QStringLiteral("Misc"));
        return ebay_clock(local, misc);
    };
    db.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = 8, Ebay_minute_difference = -30"));
    // 10:00 plus 8 hours minus 30 minutes gives 17:30.
    EXPECT_EQ(clock().time(), QTime(17, 30));
    db.execute(QStringLiteral("UPDATE Misc SET Ebay_hour_difference = NULL, Ebay_minute_difference = NULL"));
    EXPECT_EQ(clock().time(), QTime(10, 0));
    db.execute(QStringLiteral("DELETE FROM Misc"));
    // With no Misc row at all the local time comes back unchanged.
    EXPECT_EQ(clock().time(), QTime(10, 0));
}
