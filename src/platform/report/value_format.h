#pragma once

#include "core/money.h"

#include <QLocale>
#include <QString>
#include <QVariant>
#include <optional>

namespace gavelry::report {

// A report value holding an exact amount.
inline QVariant money_value(core::Money m) { return QVariant::fromValue(m); }
std::optional<core::Money> as_money(const QVariant& v);
// The cents an amount shows in the currency forms: half away from zero.
qint64 shown_cents(core::Money m);
// sum ÷ n (n not 0) to the cent the currency forms show: rounded once from
// the exact quotient, half away from zero.
core::Money shown_quotient(core::Money sum, qint64 n);
// A stored date (ISO text) as a QDate, or a QDateTime when it has a time of
// day; anything else stays as it is.
QVariant date_value(const QVariant& stored);

// A locale's forms of amounts, as Money::to_currency_string and
// to_number_string write them, learned once from QLocale for a run over many
// values: formatting a double through QLocale costs more than a row's fetch.
// Where the locale's form is not the plain one (digits other than 0-9,
// groups other than of three) or an amount is too large for a double to
// hold its cents, QLocale writes it as before.
class AmountForms {
public:
    explicit AmountForms(const QLocale& locale);

    const QLocale& locale() const { return locale_; }
    QString currency(core::Money m) const;
    // The spreadsheet number format of the currency form: the symbol and
    // sign around "#,##0.00" (the reader's own separators), "#,##0.00" alone
    // where the form cannot be told.
    const QString& sheet_currency() const { return sheet_currency_; }
    // The same with `sign` ("$") for the locale's where it is not null, and
    // `after` (a note) written behind the amount.
    QString sheet_currency(const QString& sign, const QString& after) const;
    // The number with no sign, `after` behind it (a total over several currencies).
    QString sheet_number(const QString& after) const;
    // The number form, after `before` ("$").
    QString number(core::Money m, QStringView before = {}) const;

private:
    struct Plain {
        QString decimal, group;
        // Digits before the point from which they are grouped (4, or 5 where
        // a locale leaves "1234" whole).
        int grouped_from = 4;
    };
    struct Around {
        QString before, after;
    };
    void learn();
    void learn_sheet_currency();
    bool plain_digits(qint64 cents, char16_t* out, qsizetype& n) const;

    QLocale locale_;
    std::optional<Plain> plain_;
    // What the currency form writes around the number, at or above zero and below it.
    std::optional<Around> positive_, negative_;
    QString sheet_currency_;
};

// A field's output format that shows amounts in the user's regional
// currency form: "currency"/"Currency", and "$#,##0.00" ("$###,##0.00").
bool is_currency_format(const QString& format);
// A value through a field's output format, in the regional forms: the
// currency formats above, "#,##0", "d-mmm-yy", "d-mmm-yyyy". No format (or one not known) shows the value as it is; a date
// value shows as the short date, with the time when it has one.
QString format_value(const QVariant& value, const QString& format, const QLocale& locale);
// The same for many values in one locale.
QString format_value(const QVariant& value, const QString& format, const AmountForms& forms);

// The pattern (QLocale's letters) a date value shows in under a field's
// format: "d-MMM-yy", "d-MMM-yyyy", else the user's short date.
QString date_pattern(const QString& format, const QLocale& locale);
// The same for a value: a date-time that no month-name format takes shows its
// time of day after the short date (" HH:mm:ss").
QString date_pattern(const QVariant& value, const QString& format, const QLocale& locale);

// The number a spreadsheet cell should hold for this value, if it is one.
std::optional<double> numeric_value(const QVariant& value);

}
