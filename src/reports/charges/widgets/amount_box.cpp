/*
 * Binds one line edit to an amount. set shows the amount as currency text and remembers both the
 * amount and the text. read gives the remembered amount back while the text is unchanged, and
 * otherwise parses what was typed. beyond names why a price box refused a number.
 */
#include "reports/charges/widgets/amount_box.h"

#include "core/typed_numbers.h"

#include <QLineEdit>

namespace gavelry::charges {

AmountBox::AmountBox(QLineEdit* edit, QString caption, bool entry, core::MoneyBox money)
    : edit_(edit), caption_(std::move(caption)), money_(money)
{
    edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit_->setReadOnly(!entry);
    edit_->setStyleSheet(entry ? QStringLiteral("QLineEdit { background-color: #FFFFFF; }")
                               : QStringLiteral("QLineEdit { background-color: #C0C0C0; }"));
}

void AmountBox::set(const Amount& amount, const QLocale& locale, const QString& sign)
{
    shown_ = amount;
    sign_ = sign;
    shown_text_ = amount ? amount->to_currency_string(locale, sign) : QString();
    edit_->setText(shown_text_);
}

std::optional<Amount> AmountBox::read(const QLocale& locale) const
{
    const QString text = edit_->text();
    // Any text equal to the shown text, even typed back by hand, returns the exact amount, so a
    // four-decimal value shown rounded is not cut.
    if (text == shown_text_)
        return shown_;
    if (text.trimmed().isEmpty())
        return Amount();
    // Plain amount boxes parse any amount. Other boxes go through typed_money with their MoneyBox
    // kind, which sets the limits that beyond reports.
    const auto m = money_ == core::MoneyBox::amount ? core::typed_amount(text, locale, sign_)
                                                   : core::typed_money(text, locale, money_, sign_);
    if (m)
        return Amount(*m);
    return std::nullopt;
}

QString AmountBox::beyond(const QLocale& locale) const
{
    return money_ == core::MoneyBox::amount ? QString() : core::money_beyond(edit_->text(), locale, money_, sign_);
}

}
