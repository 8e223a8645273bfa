/*
 * Checks calculate_time, which adds an hour offset and a minute offset to a local clock. The pure
 * form takes the offsets as variants together with a previous time, and the context form reads
 * them from the Misc row and stores the result in ebay_time. Hours that are null, not a number or
 * out of range give back the previous time. Bad minutes are dropped, and the hours still apply.
 */
#include "core/ebay_time.h"

#include "support/temp_book.h"

#include <gtest/gtest.h>

using namespace gavelry;
using core::calculate_time;

namespace {

const QDateTime local(QDate(2007, 5, 24), QTime(10, 0));
// The previous time is returned unchanged whenever the hours cannot be read, so it has to differ
// from every computed result for those cases to show.
const QDateTime earlier(QDate(2001, 1, 1), QTime(0, 0));

struct OffsetCase {
    const char* name;
    QVariant hours;
    QVariant minutes;
    QDateTime expected;
};

}

TEST(CalculateTime, AddsTheMiscOffsetsToTheLocalClock)
{
    // Worked case: 10:00 plus 15 hours 5 minutes is 01:05 on the next day, and 10:00 with -8 hours
    // and +30 minutes is 02:30.
    const std::vector<OffsetCase> cases = {
        {"nine_hours_ahead", 9, 0, QDateTime(QDate(2007, 5, 24), QTime(19, 0))},
        {"eight_behind_plus_half_hour", -8, 30, QDateTime(QDate(2007, 5, 24), QTime(2, 30))},
        {"eight_ahead_less_half_hour", 8, -30, QDateTime(QDate(2007, 5, 24), QTime(17, 30))},
        {"into_the_next_day", 15, 5, QDateTime(QDate(2007, 5, 25), QTime(1, 5))},
        {"no_offset", 0, 0, local},
        {"null_hours_keep_the_previous_time", QVariant(), 30, earlier},
        {"hours_that_are_no_number_keep_it_too", "abc", 30, earlier},
        {"null_minutes_give_the_hours_alone", 8, QVariant(), QDateTime(QDate(2007, 5, 24), QTime(18, 0))},
        {"hours_as_text", "3", "15", QDateTime(QDate(2007, 5, 24), QTime(13, 15))},
        {"hours_beyond_the_range_keep_the_previous_time", 1e300, 0, earlier},
        {"hours_past_64_bits_keep_it_too", QVariant(qint64(9223372036854775807)), 0, earlier},
        {"minutes_beyond_the_range_give_the_hours_alone", 8, -1e30, QDateTime(QDate(2007, 5, 24), QTime(18, 0))},
    };
    for (const OffsetCase& c : cases)
        EXPECT_EQ(calculate_time(local, c.hours, c.minutes, earlier), c.expected) << c.name;
}

TEST(CalculateTime, ReadsTheMiscRowAndTheContextClock)
{
    test::TempBook book;
    core::AppContext& ctx = book.context();
    book.clock.set(local);
    book.db().execute("UPDATE Misc SET Ebay_hour_difference = ?, Ebay_minute_difference = ?", {8, -30});
    ctx.rs_misc.requery();

    calculate_time(ctx);
    EXPECT_EQ(ctx.ebay_time, QDateTime(QDate(2007, 5, 24), QTime(17, 30)));

    // A fixed moment: it does not run on with the clock until computed again.
    book.clock.advance_secs(3600);
    // Still 10:00 + 8h - 30min = 17:30, although the clock now reads 11:00.
    EXPECT_EQ(ctx.ebay_time, QDateTime(QDate(2007, 5, 24), QTime(17, 30)));

    book.db().execute("UPDATE Misc SET Ebay_hour_difference = NULL", {});
    ctx.rs_misc.requery();
    calculate_time(ctx);
    EXPECT_EQ(ctx.ebay_time, QDateTime(QDate(2007, 5, 24), QTime(17, 30)));

    book.db().execute("DELETE FROM Misc", {});
    ctx.rs_misc.requery();
    calculate_time(ctx);
    // With null hours, and then with no Misc row at all, the stored time keeps its last computed
    // value.
    EXPECT_EQ(ctx.ebay_time, QDateTime(QDate(2007, 5, 24), QTime(17, 30)));
}
