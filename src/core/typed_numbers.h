#pragma once

#include "core/money.h"

#include <QLocale>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace gavelry::core {

// An amount as a user types it into a box, in one of three forms:
// - the locale's currency form, as the program shows it: the currency sign
//   before or after, the minus before or after it, or the amount in brackets;
// - the locale's number form: its minus, digits, decimal mark and grouping;
// - a plain decimal with a point ("1234.5").
// A blank group mark may be typed as any blank. Direction marks are ignored.
// Anything else, the empty text included, is no amount. Digits past the
// fourth decimal are rounded half to even. `sign` is the sign of the
// currency of the amount's row ("$", "€"): only that currency is read, by
// that sign or its code ("USD"), or by the locale's sign where the locale
// pays in it; another currency's sign or code is refused, the regional
// currency's included. Without one (a row of no known currency) the locale's
// sign or code is read.
std::optional<Money> typed_amount(QStringView text, const QLocale& locale, QStringView sign = {});

// What an amount of money box takes: typed_amount's forms with at most the
// currency's two decimals, and for a price or cost nothing below 0. A rate
// (a percent of tax) takes every decimal typed_amount reads, nothing below 0.
enum class MoneyBox { amount, price, rate };
// `sign` is the sign of the currency of the box's row ("£"), as typed_amount reads it.
std::optional<Money> typed_money(QStringView text, const QLocale& locale, MoneyBox box = MoneyBox::amount,
                                 QStringView sign = {});

// Why a text typed_amount reads is no amount for such a box, as the box's
// refusal ends ("an amount with at most two decimals", "an amount of 0 or
// more"); empty for a text it takes and for one that is no amount at all.
QString money_beyond(QStringView text, const QLocale& locale, MoneyBox box = MoneyBox::amount, QStringView sign = {});

// A plain number, as a measure is typed: typed_amount's forms without a
// currency's sign ("1,5", "1.5"; "1 €" is no number).
std::optional<Money> typed_number(QStringView text, const QLocale& locale);

// A whole number from `least` to `most`, in the same forms ("1.000" is a
// thousand in German; "2.5" is no whole number).
std::optional<qint64> typed_whole_number(QStringView text, const QLocale& locale, qint64 least, qint64 most);

// The range a whole number typed outside `least` to `most` is told, in the
// locale's form ("from 0 to 2,147,483,647"); empty for a text in the range
// and for one that is no whole number.
QString whole_number_beyond(QStringView text, const QLocale& locale, qint64 least, qint64 most);

// The longest item number eBay gives.
inline constexpr qsizetype item_number_digits = 19;
// An eBay item number as typed: digits 0 to 9 only, at most
// item_number_digits of them, blanks around them dropped. An empty text is
// the empty number (a listing not yet on eBay has none); anything else,
// signs, groups and letters included, is no item number.
std::optional<QString> typed_item_number(QStringView text);

// A stored number as a plain number box shows it: the locale's number form
// with the decimals the number has ("7,5", "1.234", "-8"); Null shows empty,
// and text that is no number shows as it is.
QString number_text(const QVariant& stored, const QLocale& locale);

}
