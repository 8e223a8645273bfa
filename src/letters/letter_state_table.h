#pragma once

#include "letters/composed_letter.h"

#include <optional>

namespace gavelry::letters {

// The ticked state the five status boxes of the view show.
struct StatusBoxStates {
    bool ended = false;
    bool contact = false;
    bool response = false;
    bool payment = false;
    bool trans_comp = false;
};

// Which of the two routines applies the table: composing the letter when the
// mail page opens, or keeping the letter buttons in step on a record change
// (which alone knows the "not ended" row).
enum class LetterRoutine { compose, record_change };

enum class LetterDue { none, winning, payment, goods };

struct LetterButtons {
    bool winning = false;
    bool payment = false;
    bool goods = false;
    bool operator==(const LetterButtons&) const = default;
};

struct LetterTableRow {
    int row = 0; // 1 to 7
    LetterDue letter = LetterDue::none;
    PendingFlags pending;
    LetterButtons buttons;
};

// The first row of the letter table that holds for these boxes; none when no
// row holds (the flags then stay clear and the buttons as they were).
std::optional<LetterTableRow> letter_table_row(const StatusBoxStates& boxes, LetterRoutine routine);

}
