/*
 * Adds the hidden bid controls to the row in a fixed order: amount box, Qty. label, quantity box,
 * minutes box and bid button. Each is parented to the page and named, so other code can find it by
 * object name.
 */
#include "browser/bid_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace gavelry::browser {

namespace {

// Hidden from the start, as the bid button is: nothing reads them.
QLineEdit* box(QWidget& parent, const char* name, const QString& text, int width)
{
    auto* b = new QLineEdit(text, &parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(width);
    b->setVisible(false);
    return b;
}

}

void add_bid_panel(QWidget& parent, QHBoxLayout& row)
{
    // Widths are counted in digit widths: with a 7-pixel '0', the amount box is 70 pixels wide and
    // the quantity and minutes boxes 35.
    const int digit = parent.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    row.addWidget(box(parent, "amount_to_bid", QString(), digit * 10));

    auto* qty = new QLabel(QStringLiteral("Qty."), &parent);
    qty->setObjectName(QStringLiteral("qty_lb"));
    qty->setVisible(false);
    row.addWidget(qty);
    row.addWidget(box(parent, "quantity_bid_for", QStringLiteral("1"), digit * 5));

    // The minutes box starts at 0, which its tooltip gives as bidding now.
    QLineEdit* minutes = box(parent, "bid_before_end_time_txt", QStringLiteral("0"), digit * 5);
    minutes->setToolTip(QStringLiteral("0 Means NOW - Numbers are in Minutes"));
    row.addWidget(minutes);

    auto* bid = new QPushButton(QStringLiteral("Bid When?"), &parent);
    bid->setObjectName(QStringLiteral("bid_btn"));
    bid->setVisible(false);
    row.addWidget(bid);
}

}
