/*
 * Maps the five status boxes to the letter due, its pending flag and the one visible button; the
 * button flags always equal the pending flags.
 */
#include "letters/letter_state_table.h"

namespace gavelry::letters {

std::optional<LetterTableRow> letter_table_row(const StatusBoxStates& b, LetterRoutine routine)
{
    const auto row = [](int n, LetterDue due) {
        LetterTableRow r;
        r.row = n;
        r.letter = due;
        r.pending.winning = due == LetterDue::winning;
        r.pending.payment = due == LetterDue::payment;
        r.pending.goods = due == LetterDue::goods;
        r.buttons = {r.pending.winning, r.pending.payment, r.pending.goods};
        return r;
    };
    // Rows are tried in order and the first match wins. For example, ended, contact and response
    // ticked with payment and trans_comp clear gives row 3: the payment letter, with its flag and
    // button set.
    if (b.ended && !b.contact && !b.response && !b.payment && !b.trans_comp)
        return row(1, LetterDue::winning);
    if (b.ended && b.contact && !b.response && !b.payment && !b.trans_comp)
        return row(2, LetterDue::none);
    if (b.ended && b.contact && b.response && !b.payment && !b.trans_comp)
        return row(3, LetterDue::payment);
    if (b.ended && b.contact && b.response && b.payment && !b.trans_comp)
        return row(4, LetterDue::goods);
    if (b.ended && b.contact && b.response && b.payment && b.trans_comp)
        return row(5, LetterDue::none);
    // Any other combination with trans_comp ticked lands here, not-ended rows included, since this
    // test comes before row 7.
    if (b.trans_comp)
        return row(6, LetterDue::none);
    if (routine == LetterRoutine::record_change && !b.ended)
        return row(7, LetterDue::none);
    return std::nullopt;
}

}
