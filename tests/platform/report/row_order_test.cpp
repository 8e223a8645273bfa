#include "platform/report/paginator.h"

#include <gtest/gtest.h>
#include <numeric>

namespace gavelry::report {
namespace {

// The rowids a run recorded, as a copy taken while the run went on (blocks
// whole so far) and after it ended (the last block too) gives them: a
// range across blocks in full, a range not yet held not at all.
TEST(RowOrder, AHeldRangeComesWholeAndInOrderAnUnheldOneNotAtAll)
{
    // Rowids as a sort by title would leave them: no run of them ascends.
    std::vector<qint64> rowids(10000);
    for (size_t i = 0; i < rowids.size(); ++i)
        rowids[i] = qint64(i * 7919 % 10007) + 1;
    RowOrder run, copy;
    for (size_t i = 0; i < 6000; ++i)
        run.add(rowids[i]);
    copy.catch_up(run);
    auto expected = [&](qint64 from, qint64 count) {
        return std::vector<qint64>(rowids.begin() + from, rowids.begin() + from + count);
    };
    struct Case {
        qint64 from, count;
        bool held;
    };
    // While the run goes on, the copy holds the first whole block alone.
    for (const Case c : {Case{0, 40, true}, Case{4000, 96, true}, Case{4000, 97, false}, Case{4090, 20, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.count));
        EXPECT_EQ(copy.ids(c.from, c.count), c.held ? expected(c.from, c.count) : std::vector<qint64>());
    }
    for (size_t i = 6000; i < rowids.size(); ++i)
        run.add(rowids[i]);
    run.close();
    copy.catch_up(run);
    EXPECT_TRUE(copy.whole());
    EXPECT_EQ(copy.size(), qint64(rowids.size()));
    for (const Case c : {Case{4090, 20, true}, Case{8000, 2000, true}, Case{9990, 0, true}, Case{0, 0, true}, Case{9990, 11, false},
                         Case{10000, 0, false}, Case{-1, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + "+" + std::to_string(c.count));
        const qint64 n = c.count == 0 ? qint64(rowids.size()) - c.from : c.count;
        EXPECT_EQ(copy.ids(c.from, c.count), c.held ? expected(c.from, n) : std::vector<qint64>());
    }
    // A run whose rows had no rowid gives none, to the copies too.
    run.give_up();
    copy.catch_up(run);
    EXPECT_TRUE(copy.ids(0, 10).empty());
}

}
}
