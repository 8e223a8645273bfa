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
// A stored date (ISO text) as a QDate, or a QDateTime when it has a time of
// day; anything else stays as it is.
QVariant date_value(const QVariant& stored);

// A value through a field's output format, in the regional forms:
// "currency"/"Currency", "$#,##0.00" ("$###,##0.00"), "#,##0", "d-mmm-yy",
// "d-mmm-yyyy". No format (or one not known) shows the value as it is; a date
// value shows as the short date, with the time when it has one.
QString format_value(const QVariant& value, const QString& format, const QLocale& locale);

// The number a spreadsheet cell should hold for this value, if it is one.
std::optional<double> numeric_value(const QVariant& value);

}
