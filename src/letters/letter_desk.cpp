/*
 * LetterDesk keeps the mail page's current letter, its pending stage flags and the three letter
 * buttons' visibility. Each routine first takes a fresh snapshot of the view's row through
 * read_inputs_. letter_table_row then picks the row of the letter table, and compose runs one
 * LetterComposer step on the snapshot. The optional callbacks (on_changed_, move_to_row_,
 * copy_comments_, sent_letter_check_) are each checked before use. read_inputs_ is called
 * unchecked, so it must be set at construction.
 */
#include "letters/letter_desk.h"

#include "core/app_context.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"

namespace gavelry::letters {

LetterDesk::LetterDesk(core::AppContext& ctx, std::function<LetterInputs()> read_inputs)
    : ctx_(ctx), read_inputs_(std::move(read_inputs))
{
}

LetterView LetterDesk::view() const
{
    // The view follows the selection's layout: a seller layout gives the seller view, any other
    // the buyer view.
    return ctx_.selection.seller_layout() ? LetterView::seller : LetterView::buyer;
}

void LetterDesk::changed()
{
    if (on_changed_)
        on_changed_();
}

// Starts from allowed so that an earlier refusal does not outlive a row that now passes; the
// window is told only when the checks refuse.
bool LetterDesk::check_for_valid_email()
{
    letter_allowed_ = true;
    const LetterInputs in = read_inputs_();
    // Without a current row there is no one to write to.
    if (!in.has_row) {
        letter_allowed_ = false;
        return false;
    }
    letter_allowed_ = letters::check_for_valid_email(in.checked, ctx_.prompter, letter_);
    if (!letter_allowed_)
        changed();
    return letter_allowed_;
}

void LetterDesk::which_letter_icon_status_to_display()
{
    letter_.pending.clear();
    const LetterInputs in = read_inputs_();
    if (!in.has_row) {
        // An empty view keeps no button of the row it left.
        buttons_ = {};
        changed();
        return;
    }
    // The record_change routine also yields row 7 for an auction not yet ended, so such a row
    // still gets its buttons set, all of them hidden.
    const auto row = letter_table_row(in.boxes, LetterRoutine::record_change);
    if (!row) {
        // No letter is due: no button of an earlier state stays, as the
        // view's reading again shows them.
        buttons_ = {};
        changed();
        return;
    }
    letter_.pending = row->pending;
    buttons_ = row->buttons;
    // Row 2 (contact ticked, no response yet) in the seller view drops the addressed letter whole;
    // row 2 in the buyer view and rows 5 to 7 drop only its body. Rows 1, 3 and 4 keep what is on
    // screen.
    if (row->row == 2 && view() == LetterView::seller) {
        letter_.body.clear();
        letter_.recipient.clear();
        letter_.subject.clear();
    } else if (row->row == 2 || row->row >= 5) {
        letter_.body.clear();
    }
    changed();
}

void LetterDesk::which_letter_to_display()
{
    letter_.pending.clear();
    LetterInputs in = read_inputs_();
    if (!in.has_row)
        return;
    if (sent_letter_check_) {
        // A letter of this stage that went already stops here with its message in both the status
        // bar and a box; the row is then not composed.
        if (const auto waiting = sent_letter_check_(in.current)) {
            letter_.clear_boxes_and_flags();
            changed();
            ctx_.status_bar.show_status(*waiting);
            ctx_.prompter.info(*waiting, QStringLiteral("Letter Already Sent"));
            return;
        }
        in = read_inputs_();
        if (!in.has_row)
            return;
    }
    // The compose routine never yields row 7, so an auction not yet ended leaves the letter and
    // buttons untouched.
    const auto row = letter_table_row(in.boxes, LetterRoutine::compose);
    if (!row)
        return;
    letter_.pending = row->pending;
    buttons_ = row->buttons;
    // A refused letter leaves nothing of an earlier one to be sent under
    // this row's stage.
    const auto compose_or_clear = [&](auto step) {
        if (!compose(step, in))
            letter_.clear_boxes_and_flags();
    };
    switch (row->letter) {
    case LetterDue::winning:
        compose_or_clear([](LetterComposer& c, const CurrentAuction& a) { return c.winning_bid_mail(a); });
        break;
    case LetterDue::payment:
        compose_or_clear([](LetterComposer& c, const CurrentAuction& a) { return c.payment_received_letter(a); });
        break;
    case LetterDue::goods:
        compose_or_clear([](LetterComposer& c, const CurrentAuction& a) { return c.goods_sent_letter(a); });
        break;
    case LetterDue::none: {
        // An empty letter to the counterpart about this auction alone, so
        // sending it notes no other auction.
        ComposedLetter empty;
        empty.view = view();
        empty.recipient = in.current.key_email;
        empty.counterpart_email = in.current.key_email;
        empty.combined_count = 1;
        empty.letter_items = {in.current.item, QString()};
        // Rows 2, 5 and 6 give no stage letter; the empty letter also carries no pending flags,
        // since these rows set none.
        letter_ = empty;
        break;
    }
    }
    changed();
}

void LetterDesk::other_letters_btn_click(int index)
{
    const LetterInputs in = read_inputs_();
    if (!in.has_row)
        return;
    // These letters advance no stage; a refused one leaves the letter on
    // screen whole, its pending stage included.
    const ComposedLetter before = letter_;
    // compose carries over whatever pending flags stand when it starts, so clearing them first
    // makes these letters mark no stage.
    letter_.pending.clear();
    const bool copy = copy_comments_ && copy_comments_();
    // Index 0 is the feedback request; any other index gives the blank letter, with the comment
    // copy read from the page's box when that callback is set.
    const bool composed =
        index == 0 ? compose([](LetterComposer& c, const CurrentAuction& a) { return c.send_feedback_request_letter(a); }, in)
                   : compose([copy](LetterComposer& c, const CurrentAuction& a) { return c.send_blank_letter(a, copy); }, in);
    if (!composed)
        letter_ = before;
    changed();
}

void LetterDesk::show_letter_buttons()
{
    const LetterInputs in = read_inputs_();
    const auto row = in.has_row ? letter_table_row(in.boxes, LetterRoutine::record_change) : std::nullopt;
    buttons_ = row ? row->buttons : LetterButtons{};
    changed();
}

bool LetterDesk::compose(const std::function<std::optional<Composition>(LetterComposer&, const CurrentAuction&)>& step,
                         const LetterInputs& in)
{
    // The composed letter does not carry the table's pending flags, so they are saved here and put
    // back once the composer's letter replaces letter_.
    const PendingFlags pending = letter_.pending;
    letter_.view = view();
    try {
        // A composer is built for each letter, so the setup row, locale and today's date are read
        // as they stand at that moment.
        LetterComposer composer(ctx_.db_main, ctx_.prompter, ctx_.locale, ctx_.clock.now().date(), ctx_.selection.userid);
        const auto done = step(composer, in.current);
        if (!done)
            return false;
        letter_ = done->letter;
        letter_.pending = pending;
        // The combined-auctions note shows only for a stage letter, not for the feedback or blank
        // letters, which clear their flags first.
        if (const QString text = combined_status_text(letter_.combined_count); !text.isEmpty() && pending.any())
            ctx_.status_bar.show_status(text);
        if (move_to_row_)
            move_to_row_(in.current.view, done->first_rowid);
        // The shipping went into the book behind the view: it is read again.
        if (done->shipping_written && ctx_.views)
            ctx_.views->refresh_grids();
        return true;
    } catch (const NoCoveredAuction&) {
        letter_.clear_boxes_and_flags();
        ctx_.status_bar.show_status(QStringLiteral("No letter: no auction of this counterpart is at this stage."));
    } catch (const db::DbError& e) {
        letter_.clear_boxes_and_flags();
        ctx_.prompter.critical(cause::under(QStringLiteral("The letter could not be composed."),
                                            e.message()), QStringLiteral("Letter"));
    } catch (const std::exception& e) {
        letter_.clear_boxes_and_flags();
        ctx_.prompter.critical(QStringLiteral("The letter could not be composed.\n") + QString::fromUtf8(e.what()),
                               QStringLiteral("Letter"));
    }
    return true;
}

void LetterDesk::how_many_auctions_response(const QString& buyer_email)
{
    offer_response_to_other_auctions(ctx_.db_main, ctx_.prompter, buyer_email, ctx_.clock.now().date());
}

}
