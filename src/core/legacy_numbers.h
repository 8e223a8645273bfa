#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// Small rules the program's behaviour relies on, each in one place.
namespace gavelry::core {

// The leading number of a text: blanks are skipped anywhere, reading stops at
// the first character that cannot continue the number, '.' is the decimal point
// whatever the locale, and a text with no number gives 0.
double leading_number(QStringView text);
// The same, for whole numbers such as item numbers: exact in 64 bits
// (digits after a decimal point are dropped).
qint64 leading_integer(QStringView text);

// Minutes from a to b, both cut to the minute first.
qint64 minutes_between(const QDateTime& a, const QDateTime& b);
// Whole days from a to b, by their date parts alone.
qint64 days_between(const QDateTime& a, const QDateTime& b);

// Rounds half to even ("banker's rounding"), as the conversions do.
qint64 round_half_even(double value);

}
