#pragma once

#include "platform/db/sql_condition.h"
#include "views/view_table.h"

#include <QString>
#include <optional>

namespace gavelry::views {

// A move the user asked of a view that shows its first rows while its count
// is read beside the window, and that those rows cannot give yet: its last
// row, the bottom of its rows, or a row further on (Page Down). Kept until
// the view is counted, then carried out on the view it was asked in; any
// other move of the user, or another view, drops it.
class EndBeforeCount {
public:
    enum class Asked { none, last_row, bottom, row };
    // Which view it was asked in: the grid and its record source.
    struct View {
        ViewTable grid = ViewTable::seller;
        QString table;
        db::SqlCondition where;
        QString order;
        bool operator==(const View&) const = default;
    };
    // What to do now that the view is counted.
    struct Move {
        Asked to = Asked::none;
        // The row to make current (last_row, row); -1 for the bottom.
        qint64 row = -1;
    };

    // `row`: the row asked for when `asked` is Asked::row.
    void ask(Asked asked, View view, qint64 row = -1);
    void drop() { asked_ = Asked::none; }
    Asked asked() const { return asked_; }
    bool waits(ViewTable grid) const { return asked_ != Asked::none && view_.grid == grid; }
    // The grid it was asked in.
    ViewTable grid() const { return view_.grid; }
    // The view `now` holds `rows` rows, counted: the move asked of it, which
    // is no longer kept; nullopt (the ask dropped) when it was asked of
    // another view, or this one is empty.
    std::optional<Move> counted(const View& now, qint64 rows);

private:
    Asked asked_ = Asked::none;
    View view_;
    qint64 row_ = -1;
};

}
