/*
 * Table of navigator moves: the target is clamped to 0 through count-1, Next from a current of -1
 * goes to 0, and with no rows the moves give -1.
 */
#include "views/record_navigator.h"

#include <gtest/gtest.h>

using namespace gavelry::views;

TEST(RecordNavigator, MovesStopAtTheEnds)
{
    struct Case {
        NavigatorMove move;
        qint64 current, count, target;
    };
    const Case cases[] = {
        {NavigatorMove::First, 3, 5, 0},    {NavigatorMove::Last, 0, 5, 4},    {NavigatorMove::Next, 1, 5, 2},
        {NavigatorMove::Next, 4, 5, 4},     {NavigatorMove::Previous, 2, 5, 1}, {NavigatorMove::Previous, 0, 5, 0},
        {NavigatorMove::Next, -1, 5, 0},    {NavigatorMove::Next, 0, 0, -1},    {NavigatorMove::Last, -1, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(navigator_target(c.move, c.current, c.count), c.target) << int(c.move) << ' ' << c.current << '/' << c.count;
}
