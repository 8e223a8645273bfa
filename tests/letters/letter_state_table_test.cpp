/*
 * Checks letter_table_row in both routines against expected_row, an independent restatement of the
 * table, for all 32 combinations of the five status boxes, then for a few named cases. For every
 * row that exists, the due letter follows from the row number: 1 gives winning, 3 gives payment, 4
 * gives goods, and any other row gives none. The pending flags and the three buttons must each
 * match that due letter.
 */
#include "letters/letter_state_table.h"

#include <gtest/gtest.h>

using namespace gavelry::letters;

namespace {

// Bit 0 is ended, then contact, response and payment, and bit 16 is trans_comp; for example 7 sets
// ended, contact and response, which is row 3.
StatusBoxStates states(int bits)
{
    return {bool(bits & 1), bool(bits & 2), bool(bits & 4), bool(bits & 8), bool(bits & 16)};
}

// The row the table gives, written out independently of the code: 0 none.
int expected_row(const StatusBoxStates& b, LetterRoutine routine)
{
    // trans_comp is tested first, so it decides the row whatever else is set: row 5 when all four
    // other boxes are ticked, row 6 otherwise.
    if (b.trans_comp)
        return b.ended && b.contact && b.response && b.payment ? 5 : 6;
    if (b.ended) {
        if (!b.contact && !b.response && !b.payment)
            return 1;
        if (b.contact && !b.response && !b.payment)
            return 2;
        if (b.contact && b.response && !b.payment)
            return 3;
        if (b.contact && b.response && b.payment)
            return 4;
        // An ended row whose boxes skip a step, such as payment without response, has no row.
        return 0;
    }
    // With neither ended nor trans_comp set, only the record_change routine has a row, row 7.
    return routine == LetterRoutine::record_change ? 7 : 0;
}

}

TEST(LetterStateTable, EveryBoxStateInBothRoutines)
{
    for (const LetterRoutine routine : {LetterRoutine::compose, LetterRoutine::record_change}) {
        for (int bits = 0; bits < 32; ++bits) {
            SCOPED_TRACE(testing::Message() << "boxes " << bits << " routine " << int(routine));
            const StatusBoxStates b = states(bits);
            const auto row = letter_table_row(b, routine);
            const int want = expected_row(b, routine);
            // 0 means the table must give no row at all.
            if (want == 0) {
                EXPECT_FALSE(row.has_value());
                continue;
            }
            ASSERT_TRUE(row.has_value());
            EXPECT_EQ(row->row, want);
            const LetterDue due = want == 1 ? LetterDue::winning : want == 3 ? LetterDue::payment : want == 4 ? LetterDue::goods : LetterDue::none;
            EXPECT_EQ(row->letter, due);
            EXPECT_EQ(row->pending.winning, due == LetterDue::winning);
            EXPECT_EQ(row->pending.payment, due == LetterDue::payment);
            EXPECT_EQ(row->pending.goods, due == LetterDue::goods);
            EXPECT_EQ(row->buttons, (LetterButtons{due == LetterDue::winning, due == LetterDue::payment, due == LetterDue::goods}));
        }
    }
}

TEST(LetterStateTable, NamedRows)
{
    struct Case {
        const char* name;
        StatusBoxStates boxes;
        int row;
    };
    const Case cases[] = {
        {"ended alone: winning letter", {true, false, false, false, false}, 1},
        {"told, no answer", {true, true, false, false, false}, 2},
        {"answered: payment letter", {true, true, true, false, false}, 3},
        {"paid: goods letter", {true, true, true, true, false}, 4},
        {"every box", {true, true, true, true, true}, 5},
        {"complete but not ended", {false, false, false, false, true}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(letter_table_row(c.boxes, LetterRoutine::compose)->row, c.row);
    }
    // Ended plus response without contact: no row.
    EXPECT_FALSE(letter_table_row({true, false, true, false, false}, LetterRoutine::compose));
    EXPECT_FALSE(letter_table_row({false, false, false, false, false}, LetterRoutine::compose));
    // Contact and response without ended give row 7 only in record_change.
    EXPECT_EQ(letter_table_row({false, true, true, false, false}, LetterRoutine::record_change)->row, 7);
}
