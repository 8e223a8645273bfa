/*
 * Checks helpers that follow older numeric rules: reading a number from the start of text,
 * counting minute and day boundaries between times, and rounding ties to the even neighbour.
 */
#include "core/legacy_numbers.h"

#include <gtest/gtest.h>

using namespace gavelry::core;

TEST(LeadingNumber, ReadsLikeTheOldVal)
{
    struct Case {
        const char* text;
        double value;
    };
    // Blanks between digits are skipped (" 1 2 3" is 123), and a comma ends the number ("1,5" is
    // 1).
    const std::vector<Case> cases = {
        {"", 0},       {"abc", 0},        {" 1 2 3", 123}, {"12.5kg", 12.5}, {"3 Dutch Bids", 3},
        {"-7", -7},    {"1,5", 1},        {"2e3", 2000},   {".5", 0.5},      {"7 days", 7},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(leading_number(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(leading_integer(u"123456789012"), 123456789012LL);
    EXPECT_EQ(leading_integer(u"1 2 (x)"), 12);
}

TEST(TimeDifferences, CutToTheMinuteAndToTheDay)
{
    const QDateTime a(QDate(2026, 1, 1), QTime(10, 0, 59));
    const QDateTime b(QDate(2026, 1, 1), QTime(10, 1, 0));
    // The times are one second apart, yet they are one minute apart by this count, because
    // boundaries crossed count rather than elapsed time.
    EXPECT_EQ(minutes_between(a, b), 1);
    EXPECT_EQ(days_between(QDateTime(QDate(2026, 1, 1), QTime(23, 59)), QDateTime(QDate(2026, 1, 2), QTime(0, 1))), 1);
    EXPECT_EQ(round_half_even(2.5), 2);
    EXPECT_EQ(round_half_even(3.5), 4);
    EXPECT_EQ(round_half_even(-0.5), 0);
}
