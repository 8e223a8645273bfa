#include "views/end_before_count.h"

#include <algorithm>
#include <utility>

namespace gavelry::views {

void EndBeforeCount::ask(Asked asked, View view, qint64 row)
{
    asked_ = asked;
    view_ = std::move(view);
    row_ = row;
}

std::optional<EndBeforeCount::Move> EndBeforeCount::counted(const View& now, qint64 rows)
{
    const Asked asked = std::exchange(asked_, Asked::none);
    if (asked == Asked::none || !(now == view_) || rows <= 0)
        return std::nullopt;
    switch (asked) {
    case Asked::bottom:
        return Move{Asked::bottom, -1};
    case Asked::row:
        // A page on from near the end stops at the last row, as Page Down does.
        return Move{Asked::row, std::clamp<qint64>(row_, 0, rows - 1)};
    case Asked::last_row:
    case Asked::none:
        break;
    }
    return Move{Asked::last_row, rows - 1};
}

}
