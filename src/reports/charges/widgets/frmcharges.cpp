/*
 * Builds the "Taxes and Charges" dialog over the current seller row. Its SaleCharges::count boxes
 * come from add_box. The first three are captioned and stacked with buddy labels on the left; the
 * rest are laid out in a "Calculated" frame beside them. `fill` shows charges computed from the
 * row's sale amounts and sale tax. `save` reads the shipping and insurance boxes, stores them
 * through the row and shows what the row returns.
 */
#include "reports/charges/widgets/frmcharges.h"

#include "reports/charges/charges_row.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace gavelry::charges {

frmcharges::frmcharges(core::AppContext& ctx, ChargesRow& row, Hooks hooks, QWidget* parent)
    : ChargesDialog(ctx, row, std::move(hooks), parent)
{
    setObjectName(QStringLiteral("frmcharges"));
    setWindowTitle(QStringLiteral("Taxes and Charges"));

    const QString captions[] = {QStringLiteral("Item Price"), QStringLiteral("Shipping"), QStringLiteral("Insurance")};
    QLineEdit* box[SaleCharges::count];
    // Only boxes 1 and 2, shipping and insurance, get the true flag and the price kind; these are
    // the two that save reads back. All other boxes use the amount kind.
    for (int n = 0; n < SaleCharges::count; ++n)
        box[n] = add_box(n, n < 3 ? captions[n] : QString(), n == 1 || n == 2,
                         n == 1 || n == 2 ? core::MoneyBox::price : core::MoneyBox::amount);

    auto* frame1 = new QGroupBox(QStringLiteral("Enter Shipping, Insurance Charges"), this);
    frame1->setObjectName(QStringLiteral("SSFrame1"));
    auto* amounts = new QGridLayout;
    for (int n = 0; n < 3; ++n) {
        auto* label = new QLabel(captions[n], frame1);
        label->setObjectName(QStringLiteral("Label1_%1").arg(n));
        label->setBuddy(box[n]);
        amounts->addWidget(label, 2 * n, 0);
        amounts->addWidget(box[n], 2 * n + 1, 0);
    }

    auto* frame2 = new QGroupBox(QStringLiteral("Calculated Tax and Final Price"), frame1);
    frame2->setObjectName(QStringLiteral("SSFrame2"));
    auto* calculated = new QGridLayout(frame2);
    // Boxes 3–8 form three rows of two columns (3 beside 6, 4 beside 7, 5 beside 8), and 9 and 10
    // sit under the rule. The layout therefore needs SaleCharges::count to be at least 11.
    for (int r = 0; r < 3; ++r) {
        calculated->addWidget(box[3 + r], r, 0);
        calculated->addWidget(box[6 + r], r, 1);
    }
    auto* rule = new QFrame(frame2);
    rule->setObjectName(QStringLiteral("Line1"));
    rule->setFrameShape(QFrame::HLine);
    calculated->addWidget(rule, 3, 0, 1, 2);
    calculated->addWidget(box[9], 4, 0);
    calculated->addWidget(box[10], 4, 1);

    auto* frame1_layout = new QHBoxLayout(frame1);
    frame1_layout->addLayout(amounts);
    frame1_layout->addWidget(frame2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame1);
    add_buttons(*layout);

    // Cancel, OK, the price, insurance, shipping, the shown amounts, Update.
    QWidget* order[] = {cancel_button(), ok_button(), box[0], box[2], box[1], box[3], box[4], box[5],
                        box[6],          box[7],      box[8], box[9], box[10], update_button()};
    // Starting at 1 links each widget to the one before it, so the chain runs from Cancel through
    // to Update.
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

void frmcharges::fill()
{
    show_boxes(calc_sale_charges(row_.sale_amounts(), row_.sale_tax()).box);
}

bool frmcharges::save()
{
    // If a box cannot be read, save returns false before anything is stored. Insurance is read
    // only after shipping reads cleanly.
    const auto ship = read_box(1);
    if (!ship)
        return false;
    const auto insure = read_box(2);
    if (!insure)
        return false;
    // The boxes are refreshed from what save_sale returns, not from the values typed in.
    const SaleCharges c = row_.save_sale(*ship, *insure);
    show_boxes(c.box);
    return true;
}


}
