#pragma once

#include "core/letter_services.h"
#include "letters/composed_letter.h"
#include "letters/letter_checks.h"
#include "letters/letter_composer.h"
#include "letters/letter_state_table.h"

#include <functional>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::letters {

// What the record panel shows of the view's current row.
struct LetterInputs {
    bool has_row = false;
    StatusBoxStates boxes;
    CheckedRow checked;
    CurrentAuction current;
};

// The letter of the mail page and everything around it: which letter is
// due, the checks, composing, and the letter buttons' visibility. The
// window reads the row through `read_inputs` and shows what changed.
class LetterDesk final : public core::LetterServices {
public:
    LetterDesk(core::AppContext& ctx, std::function<LetterInputs()> read_inputs);

    // The letter boxes, pending flags and covered auctions.
    ComposedLetter& letter() { return letter_; }
    const ComposedLetter& letter() const { return letter_; }
    const LetterButtons& buttons() const { return buttons_; }
    bool letter_allowed() const { return letter_allowed_; }

    // Called after the letter boxes or the buttons changed.
    void set_on_changed(std::function<void()> f) { on_changed_ = std::move(f); }
    // Makes this row of the view current again (after composing).
    void set_move_to_row(std::function<void(LetterView, qint64)> f) { move_to_row_ = std::move(f); }
    // Copy comments to email (check1(2)).
    void set_copy_comments(std::function<bool()> f) { copy_comments_ = std::move(f); }
    // Asked before the mail page composes the row's letter: a letter of its
    // stage that went already and waits for its status gives what the seller
    // is told instead; none lets the letter be composed (the rows may have
    // been read again meanwhile).
    void set_sent_letter_check(std::function<std::optional<QString>(const CurrentAuction&)> f)
    {
        sent_letter_check_ = std::move(f);
    }

    // The checks, with their box on a refusal: letter_allowed.
    bool check_for_valid_email();
    // A letter button: the checks; true when the mail page is to be selected.
    bool letter_button_clicked() { return check_for_valid_email(); }
    // The mail page's refresh composes the letter the status boxes call for.
    void which_letter_to_display();
    void clear_status_log_note() { letter_.status_log_note.clear(); }
    // "Display this Letter": 0 the feedback request, 1 the blank letter.
    void other_letters_btn_click(int index);

    void which_letter_icon_status_to_display() override;
    void show_letter_buttons() override;
    void how_many_auctions_response(const QString& buyer_email) override;

private:
    LetterView view() const;
    // False when the step refused (nothing changed); a failure that cleared the letter counts as done.
    bool compose(const std::function<std::optional<Composition>(LetterComposer&, const CurrentAuction&)>& step,
                 const LetterInputs& in);
    void changed();

    core::AppContext& ctx_;
    std::function<LetterInputs()> read_inputs_;
    std::function<void()> on_changed_;
    std::function<void(LetterView, qint64)> move_to_row_;
    std::function<bool()> copy_comments_;
    std::function<std::optional<QString>(const CurrentAuction&)> sent_letter_check_;
    ComposedLetter letter_;
    LetterButtons buttons_;
    bool letter_allowed_ = true;
};

}
