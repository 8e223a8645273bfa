#include "mail/feedback_desk.h"

#include <algorithm>

#include "buyerimport/bidder_transaction_id.h"
#include "core/app_context.h"
#include "core/setup_page.h"
#include "ebayapi/api_context.h"
#include "ebayapi/leave_feedback_call.h"
#include "mail/mail_account.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "sellerimport/import_failure.h"

namespace gavelry::mail {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString not_posted = QStringLiteral("Feedback not posted");

// Keeps the pointer right on every way out of a command.
class BusyGuard {
public:
    explicit BusyGuard(const std::function<void(bool)>& set_busy) : set_busy_(set_busy) { set(true); }
    ~BusyGuard() { release(); }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
    void release()
    {
        if (on_)
            set(false);
    }

private:
    void set(bool on)
    {
        on_ = on;
        if (set_busy_)
            set_busy_(on);
    }
    const std::function<void(bool)>& set_busy_;
    bool on_ = false;
};

}

FeedbackDesk::FeedbackDesk(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, std::function<void(bool)> set_busy)
    : ctx_(ctx), secrets_(secrets), set_busy_(std::move(set_busy))
{
}

void FeedbackDesk::populate_feedback_combo()
{
    if (feedback_combo_filled_)
        return;
    feedback_combo_filled_ = true;
    try {
        comments_ << core::saved_feedback_comments(ctx_);
    } catch (const std::exception&) {
        // An unreadable list leaves the box with what it has; typing still works.
    }
}

void FeedbackDesk::reload_feedback_comments()
{
    feedback_combo_filled_ = true;
    comments_ = core::saved_feedback_comments(ctx_);
}

void FeedbackDesk::save_feedback_comment(const QString& text)
{
    if (text.isEmpty())
        return;
    const qint64 found =
        ctx_.db_main.scalar(QStringLiteral("SELECT COUNT(*) FROM Bulk WHERE feedback_comment = ?"), {text}).toLongLong();
    if (found != 0)
        return;
    ctx_.db_main.execute(QStringLiteral("INSERT INTO Bulk (feedback_comment) VALUES (?)"), {text});
    comments_ << text;
}

QString FeedbackDesk::Combo1_Change(const QString& text)
{
    if (text.size() < 80)
        return text;
    ctx_.status_bar.show_status(QStringLiteral("Comment can't be greater than 80 characters."));
    return text.left(80);
}

void FeedbackDesk::ctToolBar2_ButtonClick(int button, const FeedbackForm& form, const AddressPanel& panel)
{
    try {
        if (button == 1) {
            save_feedback_comment(form.comment);
            // Its failure has had its box: the feedback goes no further, as after any failed call.
            if (!buyerimport::transaction_id_before_feedback(ctx_, secrets_)) {
                ctx_.status_bar.show_status(not_posted);
                return;
            }
            send_feedback_API(form);
        } else if (button == 2) {
            copy_address_btn(panel);
        }
    } catch (...) {
        busy(false);
        // The bar says what was not done, not the step it was at.
        ctx_.status_bar.show_status(button == 1 ? not_posted : QStringLiteral("No Name and Addresses Updated"));
        try {
            // Told as every failed call is: a lost connection in the program's words.
            sellerimport::report_general_import_failure(ctx_, sellerimport::current_failure());
        } catch (const std::exception& e) {
            sellerimport::general_failure_box(ctx_.prompter, sellerimport::failure_number::object_not_set,
                                              QString::fromUtf8(e.what()));
        }
    }
}

void FeedbackDesk::send_feedback_API(const FeedbackForm& form)
{
    if (form.comment.isEmpty()) {
        ctx_.prompter.message(core::PromptIcon::Critical, QStringLiteral("No Feedback Comment"),
                              QStringLiteral("Feedback Comment Required."), core::PromptButtons::Ok);
        return;
    }
    if (!ctx_.views)
        return;
    BusyGuard guard(set_busy_);
    ctx_.status_bar.show_status(QStringLiteral("Posting Feedback ....."));
    const bool seller_view = ctx_.selection.seller_layout();
    db::DataControl& rows = seller_view ? ctx_.views->seller() : ctx_.views->Bidder();
    if (!rows.has_current()) {
        ctx_.status_bar.show_status(not_posted);
        return;
    }
    const QString table = seller_view ? QStringLiteral("seller") : QStringLiteral("Bidder");
    const qint64 rowid = rows.rowid_at(rows.current_index());
    const bool unanswered = unanswered_post(table, rowid);
    // Feedback cannot be taken back: a second one is posted only when asked for.
    const auto ask_again = [&](const QString& question) {
        guard.release();
        // Yes posts what may already be posted: Return says No.
        if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Feedback Warning"), question,
                                  core::PromptButtons::YesNoDefaultNo)
            == core::PromptAnswer::Yes)
            return true;
        ctx_.status_bar.show_status(not_posted);
        return false;
    };
    if (rows.value(QStringLiteral("Feedback")).toLongLong() != 0) {
        if (!ask_again(QStringLiteral("Feedback has already been posted for this auction.\nDo you want to post it again?")))
            return;
    } else if (unanswered) {
        if (!ask_again(QStringLiteral("eBay did not answer the last post of this feedback; it may already be posted. Post it again?")))
            return;
    }

    const QString when = note_date_time(ctx_.locale, ctx_.clock.now());
    QString type;
    QString note;
    switch (form.kind) {
    case FeedbackKind::positive:
        type = QStringLiteral("Positive");
        break;
    case FeedbackKind::negative:
        if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Feedback Warning"),
                                  QStringLiteral("You are about to post negative feedback.\nDo you want to continue?"),
                                  core::PromptButtons::YesNo)
            != core::PromptAnswer::Yes) {
            ctx_.status_bar.show_status(not_posted);
            return;
        }
        type = QStringLiteral("Negative");
        break;
    case FeedbackKind::neutral:
        type = QStringLiteral("Neutral");
        break;
    }
    note = QStringLiteral("Posted %1 Feedback ").arg(type) + when;

    ebayapi::LeaveFeedbackCall::Request request;
    request.target_user = rows.value(seller_view ? QStringLiteral("Id") : QStringLiteral("Seller_id")).toString();
    request.item_id = rows.value(QStringLiteral("item")).toString();
    const QVariant transaction = rows.value(QStringLiteral("transactionid"));
    // A row without a sale is rated without one.
    if (!transaction.isNull() && !transaction.toString().trimmed().isEmpty())
        request.transaction_id = transaction.toString().trimmed();
    request.comment_type = type;
    request.comment_text = form.comment;

    bool already_left = false;
    try {
        const ebayapi::ApiContext api = ebayapi::prepare_api_context(ctx_, secrets_);
        ebayapi::LeaveFeedbackCall call(api);
        call.Execute(request);
    } catch (...) {
        // Its own handler: the connection box first when the line was lost, then "Error N".
        const sellerimport::ImportFailure failure = sellerimport::current_failure();
        // After a post whose answer was lost, eBay's "already left" (55) says
        // that post went through: the row records it as posted.
        already_left = unanswered && failure.kind == sellerimport::FailureKind::EbayError && failure.ebay_error
                       && std::any_of(failure.ebay_error->begin(), failure.ebay_error->end(), [](const ebayapi::ErrorPart& part) {
                              return part.name == QLatin1String("Code") && part.text.trimmed() == QLatin1String("55");
                          });
        if (!already_left) {
            guard.release();
            // eBay may have taken it: the row keeps the attempt, so the next post
            // asks first. A call that reached no server sent nothing.
            if (failure.kind == sellerimport::FailureKind::LostConnection && failure.answer_lost)
                keep_unanswered_post(table, rowid, true);
            // The status agrees with the box: a lost answer may have posted it.
            ctx_.status_bar.show_status(failure.kind == sellerimport::FailureKind::LostConnection && failure.answer_lost
                                            ? QStringLiteral("Feedback may have been posted. ") +
                                                  sellerimport::ebay_may_have_done_it()
                                            : not_posted);
            sellerimport::report_general_import_failure(ctx_, failure, true);
            return;
        }
    }
    if (unanswered)
        keep_unanswered_post(table, rowid, false);

    guard.release();
    ctx_.status_bar.show_status(already_left ? QStringLiteral("eBay already had this feedback: the earlier post went through.") : QString());
    const QString old_log = rows.value(QStringLiteral("status_log")).toString();
    const std::vector<std::pair<QString, QVariant>> posted = {{QStringLiteral("Feedback"), 1},
                                                              {QStringLiteral("status_log"), note + crlf + old_log}};
    try {
        rows.update_current(posted);
    } catch (const std::exception& e) {
        // eBay has it: the tick and the note stay as pending edits, so the
        // window shows them, the next command stores them, and a second
        // press asks first.
        for (const auto& [field, value] : posted)
            rows.set_value(field, value);
        const QString text = QStringLiteral("Feedback posted, but the auction's Feedback tick and status note could not be saved: ")
            + cause::ending(QString::fromUtf8(e.what())) + QStringLiteral("\nThey are kept and are saved with your next command.");
        ctx_.outcome.report({text, text, QStringLiteral("Send Feedback")});
    }
    ctx_.views->current_row_written(ctx_.selection.layout());
}

bool FeedbackDesk::unanswered_post(const QString& table, qint64 rowid) const
{
    if (unanswered_.contains({table, rowid}))
        return true;
    try {
        return ctx_.db_main.scalar(QStringLiteral("SELECT feedback_unanswered FROM %1 WHERE rowid = ?").arg(table), {rowid}).toLongLong() != 0;
    } catch (const std::exception&) {
        // A book of an older layout keeps no attempts; this run's are held above.
        return false;
    }
}

void FeedbackDesk::keep_unanswered_post(const QString& table, qint64 rowid, bool unanswered)
{
    if (unanswered)
        unanswered_.insert({table, rowid});
    else
        unanswered_.remove({table, rowid});
    try {
        ctx_.db_main.execute(QStringLiteral("UPDATE %1 SET feedback_unanswered = ? WHERE rowid = ? AND feedback_unanswered <> ?").arg(table),
                             {unanswered ? 1 : 0, rowid, unanswered ? 1 : 0});
    } catch (const std::exception&) {
        // A busy or older book: the attempt is still held for this run.
    }
}

void FeedbackDesk::copy_address_btn(const AddressPanel& panel)
{
    if (ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Copy Address"),
                              QStringLiteral("Copy all address details to other auctions with the identical e-mail address?"),
                              core::PromptButtons::YesNo)
        != core::PromptAnswer::Yes)
        return;
    BusyGuard guard(set_busy_);
    if (panel.email.isEmpty()) {
        ctx_.prompter.message(core::PromptIcon::Critical, QStringLiteral("Unable to Copy"),
                              QStringLiteral("The email address is blank for this auction.\nEnter a valid email address and try again"),
                              core::PromptButtons::Ok);
        ctx_.status_bar.show_status(QStringLiteral("No Name and Addresses Updated"));
        return;
    }
    const bool seller_view = ctx_.selection.seller_layout();
    const QString sql = seller_view ? QStringLiteral("UPDATE seller SET name = ?, address = ? WHERE email = ? AND Completed <> 0")
                                    : QStringLiteral("UPDATE Bidder SET name = ?, address = ? WHERE Seller_email = ? AND Completed <> 0");
    qint64 updated = 0;
    {
        db::Transaction transaction(ctx_.db_main);
        updated = ctx_.db_main.execute(sql, {panel.name, panel.address, panel.email});
        transaction.commit();
    }
    if (ctx_.views)
        ctx_.views->current_row_written(ctx_.selection.layout());
    ctx_.status_bar.show_status(QString::number(updated) + QStringLiteral(" Name and Addresses Updated"));
}

}
