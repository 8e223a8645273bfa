/*
 * Builds the "Purchase and Sale Costs" dialog: four cost boxes, each with an Apply Tax check box,
 * a tax-rate box, and boxes for the computed tax and totals. A check box change is stored on the
 * row at once through apply_toggled. The costs and the rate are stored only when save runs. `fill`
 * replaces a zero or unreadable rate with the account's rate, sets the check boxes from the row
 * and shows the computed charges. The `filling_` flag stops apply_toggled from storing while it is
 * set.
 */
#include "reports/charges/widgets/frmpurchasecharges.h"

#include "core/app_context.h"
#include "platform/db/db_error.h"
#include "platform/ui/typed_box.h"
#include "reports/charges/charges_row.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gavelry::charges {

namespace {

// The label, the typed-box watcher and save's refusal message all use this one caption, so they
// name the box the same way.
const QString rate_caption = QStringLiteral("Sales Tax Percentage Rate");

}

frmpurchasecharges::frmpurchasecharges(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent)
    : ChargesDialog(ctx, row, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("frmpurchasecharges"));
    setWindowTitle(QStringLiteral("Purchase and Sale Costs"));

    const QString captions[] = {QStringLiteral("Cost Price"), QStringLiteral("Actual Shipping"),
                                QStringLiteral("Actual Insurance"), QStringLiteral("Other (PayPal etc.)")};
    QLineEdit* box[PurchaseCharges::count];
    // Boxes 0–3 are the typed costs; boxes 4 and up show computed values.
    for (int n = 0; n < PurchaseCharges::count; ++n)
        // A cost typed in is a price: at most two decimals, nothing below 0.
        box[n] = add_box(n, n < 4 ? captions[n] : QString(), n < 4, n < 4 ? core::MoneyBox::price : core::MoneyBox::amount);

    auto* frame1 = new QGroupBox(QStringLiteral("Enter Actual Cost, Shipping and Other Charges"), this);
    frame1->setObjectName(QStringLiteral("SSFrame1"));
    auto* costs = new QGridLayout;
    auto* apply_label = new QLabel(QStringLiteral("Apply Tax"), frame1);
    costs->addWidget(apply_label, 0, 1, Qt::AlignHCenter);
    for (int k = 0; k < 4; ++k) {
        auto* label = new QLabel(captions[k], frame1);
        label->setBuddy(box[k]);
        costs->addWidget(label, 2 * k, 0);
        costs->addWidget(box[k], 2 * k + 1, 0);
        // Check box k sits on the same grid row as cost box k, in column 1, under the "Apply Tax"
        // heading.
        apply_[k] = new QCheckBox(frame1);
        apply_[k]->setObjectName(QStringLiteral("applytax_chk_%1").arg(k));
        apply_[k]->setAccessibleName(QStringLiteral("Apply Tax: ") + captions[k]);
        costs->addWidget(apply_[k], 2 * k + 1, 1, Qt::AlignHCenter);
        // Stored at every change, keyboard or mouse, so what is shown is what is kept.
        connect(apply_[k], &QCheckBox::toggled, this, [this, k](bool on) { apply_toggled(k, on); });
    }
    // The box starts at "0", which fill treats as "no rate typed" and replaces with the account's
    // rate.
    rate_ = new QLineEdit(QStringLiteral("0"), frame1);
    rate_->setObjectName(QStringLiteral("purchase_tax_rate"));
    rate_->setStyleSheet(QStringLiteral("QLineEdit { background-color: #FFFFFF; }"));
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* rate_label = new QLabel(rate_caption, frame1);
    rate_label->setBuddy(rate_);
    costs->addWidget(rate_label, 8, 0, 1, 2);
    costs->addWidget(rate_, 9, 0);
    // Only textEdited marks the dialog changed. Qt does not emit it for setText, so the rate that
    // fill writes does not count as a change.
    connect(rate_, &QLineEdit::textEdited, this, &frmpurchasecharges::changed);
    // The watcher's check accepts exactly the text that TaxRate::parse can read under the app's
    // locale, which is the same parse that save uses.
    ui::watch_typed_box(ctx_.typed_boxes, *rate_, rate_caption, windowTitle(), core::TypedKind::number,
                        [this](const QString& text) { return TaxRate::parse(text, ctx_.locale).has_value(); });

    auto* frame2 = new QGroupBox(QStringLiteral("Calculated Tax and Final Price"), frame1);
    frame2->setObjectName(QStringLiteral("SSFrame2"));
    auto* calculated = new QGridLayout(frame2);
    // Boxes 4–7 fill column 0 and boxes 8–11 fill column 1 on rows 0–3, with 12 and 13 under the
    // rule. The layout therefore needs PurchaseCharges::count to be at least 14.
    for (int k = 0; k < 4; ++k) {
        calculated->addWidget(box[4 + k], k, 0);
        calculated->addWidget(box[8 + k], k, 1);
    }
    auto* rule = new QFrame(frame2);
    rule->setFrameShape(QFrame::HLine);
    calculated->addWidget(rule, 4, 0, 1, 2);
    calculated->addWidget(box[12], 5, 0);
    calculated->addWidget(box[13], 5, 1);

    auto* frame1_layout = new QHBoxLayout(frame1);
    frame1_layout->addLayout(costs);
    frame1_layout->addWidget(frame2, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    add_buttons(*layout);

    // The tab order runs OK, the four costs, Update, Cancel, then the computed boxes, the check
    // boxes, and the rate box last.
    QWidget* order[] = {ok_button(), box[0],  box[1],  box[2],  box[3],  update_button(), cancel_button(),
                        box[8],      box[9],  box[10], box[12], box[13], box[11],         box[4],
                        box[5],      box[6],  box[7],  apply_[0], apply_[1], apply_[2],   apply_[3],
                        rate_};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmpurchasecharges::fill()
{
    // A rate of "0" (or none) takes the account's; any other stays for the run.
    const auto typed = TaxRate::parse(rate_->text(), ctx_.locale);
    // For example, "0" or "abc" takes the account's rate, while a typed "7.5" is kept on the next
    // fill as well.
    if (!typed || typed->millionths() == 0)
        rate_->setText(row_.account_rate().to_string(ctx_.locale));
    const PurchaseAmounts amounts = row_.purchase_amounts();
    for (int k = 0; k < 4; ++k)
        apply_[k]->setChecked(amounts.apply_tax[k]);
    // If the rate still cannot be read, the charges are computed with a default TaxRate.
    show_boxes(calc_purchase_charges(amounts, read_rate().value_or(TaxRate())).box);
}

bool frmpurchasecharges::save()
{
    std::array<Amount, 4> costs;
    // The first cost box that cannot be read ends save with nothing stored; the rate is checked
    // only after all four costs read cleanly.
    for (int k = 0; k < 4; ++k) {
        const auto a = read_box(k);
        if (!a)
            return false;
        costs[k] = *a;
    }
    const auto rate = read_rate();
    // An unreadable rate shows the typed-box refusal as a critical message and puts focus on the
    // rate box, and nothing is stored.
    if (!rate) {
        ctx_.prompter.critical(core::typed_refusal(rate_caption, core::TypedKind::number), windowTitle());
        rate_->setFocus();
        return false;
    }
    // All four costs and the rate go to the row together, and the boxes then show what it returns.
    const PurchaseCharges c = row_.save_purchase(costs, *rate);
    show_boxes(c.box);
    return true;
}


std::optional<TaxRate> frmpurchasecharges::read_rate()
{
    return TaxRate::parse(rate_->text(), ctx_.locale);
}

void frmpurchasecharges::apply_toggled(int k, bool on)
{
    // This returns early while filling_ is set, including during the revert below, so a box set in
    // code is not stored again.
    if (filling_)
        return;
    try {
        // The flag is stored at once, before and apart from save.
        row_.store_apply_tax(k, on);
    } catch (const db::DbError& e) {
        report_save_failure(e.message());
        // Setting the box back raises toggled again; filling_ makes that second call return
        // without storing, so the box again shows what is kept.
        filling_ = true;
        apply_[k]->setChecked(!on);
        filling_ = false;
        return;
    }
    // The dialog is marked changed only after the store succeeds.
    changed();
}

}
