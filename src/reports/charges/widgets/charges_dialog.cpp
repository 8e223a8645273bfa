#include "reports/charges/widgets/charges_dialog.h"

#include "core/app_context.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"
#include "platform/ui/typed_box.h"
#include "reports/charges/charges_row.h"
#include "views/row_currency.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace gavelry::charges {

ChargesDialog::ChargesDialog(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent)
    : QDialog(parent), ctx_(ctx), row_(row), hooks_(std::move(hooks))
{
    setModal(true);
}

void ChargesDialog::prepare_for_current_row()
{
    // Every amount in the row's currency, as its record page shows it.
    sign_ = views::row_currency_sign(row_.current());
    filling_ = true;
    fill();
    filling_ = false;
    update_->setEnabled(false);
    ok_->setFocus();
}

void ChargesDialog::show_for_current_row()
{
    prepare_for_current_row();
    exec();
}

QLineEdit* ChargesDialog::add_box(int n, const QString& caption, bool entry, core::MoneyBox money)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("charges_%1").arg(n));
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("$000,000,000.00")));
    Q_ASSERT(std::size_t(n) == boxes_.size());
    boxes_.emplace_back(edit, caption, entry, money);
    if (entry) {
        connect(edit, &QLineEdit::textEdited, this, &ChargesDialog::changed);
        ui::watch_typed_box(
            ctx_.typed_boxes, *edit, caption, windowTitle(), core::TypedKind::number,
            [this, n](const QString&) { return boxes_.at(std::size_t(n)).read(ctx_.locale).has_value(); },
            [this, n](const QString&) { return boxes_.at(std::size_t(n)).beyond(ctx_.locale); });
    }
    return edit;
}

void ChargesDialog::add_buttons(QLayout& layout)
{
    auto* row = new QHBoxLayout;
    const auto button = [this, row](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        // Enter and Escape are not theirs: a stray key stores nothing.
        b->setAutoDefault(false);
        row->addWidget(b);
        return b;
    };
    ok_ = button("OKButton", QStringLiteral("OK"));
    update_ = button("Updatebutton", QStringLiteral("Update"));
    cancel_ = button("CancelButton", QStringLiteral("Cancel"));
    update_->setEnabled(false);
    // A click on Cancel leaves the keyboard where it is: leaving a box by
    // that click would name the text Cancel is about to drop.
    cancel_->setFocusPolicy(Qt::TabFocus);
    ctx_.commands.wire(ok_, &QPushButton::clicked, core::CommandKind::stores, [this] { ok_clicked(); });
    ctx_.commands.wire(update_, &QPushButton::clicked, core::CommandKind::stores, [this] { update_clicked(); });
    connect(cancel_, &QPushButton::clicked, this, &ChargesDialog::cancel_clicked);
    if (auto* box = qobject_cast<QBoxLayout*>(&layout))
        box->addLayout(row);
}

void ChargesDialog::keyPressEvent(QKeyEvent* event)
{
    // A stray Escape would drop what was typed; only Cancel does that.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void ChargesDialog::set_box(int n, const Amount& amount)
{
    boxes_.at(n).set(amount, ctx_.locale, sign_);
}

std::optional<Amount> ChargesDialog::read_box(int n)
{
    return read_box(boxes_.at(n));
}

std::optional<Amount> ChargesDialog::read_box(const AmountBox& box)
{
    auto amount = box.read(ctx_.locale);
    if (!amount) {
        ctx_.prompter.critical(core::typed_refusal(box.caption(), core::TypedKind::number, box.beyond(ctx_.locale)), windowTitle());
        box.edit()->setFocus();
        box.edit()->selectAll();
    }
    return amount;
}

void ChargesDialog::report_save_failure(const QString& reason)
{
    ctx_.prompter.critical(cause::under(QStringLiteral("The charges could not be saved."), reason), windowTitle());
}

void ChargesDialog::changed()
{
    if (!filling_)
        update_->setEnabled(true);
}

bool ChargesDialog::store()
{
    try {
        if (!save())
            return false;
    } catch (const db::DbError& e) {
        report_save_failure(e.message());
        return false;
    } catch (const std::overflow_error&) {
        report_save_failure(QStringLiteral("An amount is too large."));
        return false;
    }
    if (hooks_.row_written)
        hooks_.row_written();
    return true;
}

void ChargesDialog::update_clicked()
{
    if (store())
        update_->setEnabled(false);
}

void ChargesDialog::ok_clicked()
{
    if (store())
        close_by_button(Accepted);
}

void ChargesDialog::cancel_clicked()
{
    drop_typing();
    close_by_button(Rejected);
}

void ChargesDialog::reject()
{
    drop_typing();
    QDialog::reject();
}

void ChargesDialog::drop_typing()
{
    // The next showing fills every box afresh; until then nothing typed
    // counts as the user's, so the box left as the dialog hides names nothing.
    for (QLineEdit* box : findChildren<QLineEdit*>())
        box->setModified(false);
}

void ChargesDialog::close_by_button(int result)
{
    // The eBay clock offset taken so far stands for the rest of the run.
    ctx_.clock_offset_taken = true;
    done(result);
    if (hooks_.closed)
        hooks_.closed();
}

}
