/*
 * Checks EndBeforeCount, which keeps one asked move (the last row, the bottom, or a given row) for
 * a view until that view's rows have been counted. Each parameterised case asks the move of
 * running_auctions(), then reports a count for a view that may differ from it in one part. The
 * move comes back only when the counted view is the asked one and has rows, and a second count
 * yields nothing. A move dropped before the count is never made.
 */
#include "views/end_before_count.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace gavelry;
using views::EndBeforeCount;
using Asked = EndBeforeCount::Asked;

namespace {

// The view every case asks of; the with() cases change its grid, its SQL, one bound value or its
// order, and each change alone is enough to withhold the move.
EndBeforeCount::View running_auctions()
{
    return {core::ViewTable::seller, QStringLiteral("seller"),
            db::SqlCondition{QStringLiteral("Completed = 0 AND pending = 0 AND username = ? AND site = ?"),
                             {QStringLiteral("harbourfinds"), QStringLiteral("eBay")}},
            QStringLiteral(" order by end desc ")};
}

struct CountedCase {
    const char* name;
    Asked asked;
    // The row sent with the ask; -1 where the move names no row.
    qint64 row;
    // The view once counted, and its rows.
    EndBeforeCount::View now;
    qint64 rows;
    // The move made; Asked::none: none (the ask dropped).
    Asked to;
    // Where the move should land: last_row lands on rows - 1, so 212345 rows give 212344, while
    // bottom keeps -1.
    qint64 lands;
};

// Lets googletest print a failing case by its name instead of its bytes.
void PrintTo(const CountedCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the view by value, so each case changes its own copy of running_auctions().
EndBeforeCount::View with(EndBeforeCount::View v, const std::function<void(EndBeforeCount::View&)>& change)
{
    change(v);
    return v;
}

const CountedCase cases[] = {
    {"LastRow", Asked::last_row, -1, running_auctions(), 212345, Asked::last_row, 212344},
    {"Bottom", Asked::bottom, -1, running_auctions(), 212345, Asked::bottom, -1},
    {"PageOn", Asked::row, 900, running_auctions(), 212345, Asked::row, 900},
    // Fewer rows than the page asked: its last, as Page Down stops there.
    {"PagePastTheEnd", Asked::row, 900, running_auctions(), 70, Asked::row, 69},
    {"EmptiedMeanwhile", Asked::last_row, -1, running_auctions(), 0, Asked::none, -1},
    {"AnotherStatus", Asked::last_row, -1,
     with(running_auctions(), [](auto& v) { v.where.sql = QStringLiteral("username = ? AND site = ?"); }), 212345,
     Asked::none, -1},
    {"AnotherAccount", Asked::last_row, -1,
     with(running_auctions(), [](auto& v) { v.where.values[0] = QStringLiteral("kestrelbooks"); }), 212345, Asked::none,
     -1},
    {"AnotherOrder", Asked::bottom, -1,
     with(running_auctions(), [](auto& v) { v.order = QStringLiteral(" order by Title "); }), 212345, Asked::none, -1},
    {"AnotherLayout", Asked::last_row, -1, with(running_auctions(), [](auto& v) { v.grid = core::ViewTable::Bidder; }),
     212345, Asked::none, -1},
    {"NothingAsked", Asked::none, -1, running_auctions(), 212345, Asked::none, -1},
};

class EndBeforeCountCounted : public ::testing::TestWithParam<CountedCase> {};

}

// Once counted, the move asked is made on the view it was asked of, once.
TEST_P(EndBeforeCountCounted, MakesTheMoveAskedOfThatViewOnce)
{
    const CountedCase& c = GetParam();
    EndBeforeCount end;
    end.ask(c.asked, running_auctions(), c.row);
    // Something waits on the seller grid exactly when a move other than none was asked.
    EXPECT_EQ(end.waits(core::ViewTable::seller), c.asked != Asked::none);

    const auto move = end.counted(c.now, c.rows);
    ASSERT_EQ(move.has_value(), c.to != Asked::none);
    if (move) {
        EXPECT_EQ(move->to, c.to);
        EXPECT_EQ(move->row, c.lands);
    }
    EXPECT_FALSE(end.waits(core::ViewTable::seller));
    // Counting again must give nothing, also in the cases whose first count already gave none.
    EXPECT_FALSE(end.counted(c.now, c.rows).has_value()) << "made twice";
}

INSTANTIATE_TEST_SUITE_P(Counted, EndBeforeCountCounted, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// A move dropped before the count is not made.
TEST(EndBeforeCount, DroppedIsNotMade)
{
    EndBeforeCount end;
    end.ask(Asked::last_row, running_auctions());
    end.drop();
    EXPECT_FALSE(end.waits(core::ViewTable::seller));
    EXPECT_FALSE(end.counted(running_auctions(), 212345).has_value());
}
