#pragma once

#include "core/typed_numbers.h"
#include "reports/charges/sale_charges.h"

#include <QLocale>
#include <QString>

class QLineEdit;

namespace gavelry::charges {

// One money box of the charges dialogs: shows an amount in the row's
// currency, in the locale's number form, and reads back what was typed (in
// that currency's sign or code alone). A box nobody typed in gives
// back the exact amount it was given, so four-decimal amounts are never
// cut to the two decimals on show.
class AmountBox {
public:
    // A price box (shipping, insurance) takes nothing below 0 and at most two decimals.
    AmountBox(QLineEdit* edit, QString caption, bool entry, core::MoneyBox money = core::MoneyBox::amount);

    // `sign` is the row's currency sign ("£"); empty shows the regional form.
    void set(const Amount& amount, const QLocale& locale, const QString& sign);
    // The typed amount; an empty box is no amount. Empty optional when the
    // text is not an amount.
    std::optional<Amount> read(const QLocale& locale) const;
    // Why a number typed is refused ("an amount of 0 or more"), else empty.
    QString beyond(const QLocale& locale) const;

    QLineEdit* edit() const { return edit_; }
    const QString& caption() const { return caption_; }

private:
    QLineEdit* edit_;
    QString caption_;
    core::MoneyBox money_;
    Amount shown_;
    QString shown_text_;
    QString sign_;
};

}
