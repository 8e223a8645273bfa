#pragma once

#include "reports/charges/sale_charges.h"

#include <QLocale>
#include <QString>

class QLineEdit;

namespace gavelry::charges {

// One money box of the charges dialogs: shows an amount in the locale's
// currency form and reads back what was typed. A box nobody typed in gives
// back the exact amount it was given, so four-decimal amounts are never
// cut to the two decimals on show.
class AmountBox {
public:
    AmountBox(QLineEdit* edit, QString caption, bool entry);

    void set(const Amount& amount, const QLocale& locale);
    // The typed amount; an empty box is no amount. Empty optional when the
    // text is not an amount.
    std::optional<Amount> read(const QLocale& locale) const;

    QLineEdit* edit() const { return edit_; }
    const QString& caption() const { return caption_; }

private:
    QLineEdit* edit_;
    QString caption_;
    Amount shown_;
    QString shown_text_;
};

}
