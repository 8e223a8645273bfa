#pragma once

#include "core/money.h"

#include <QLocale>
#include <QString>
#include <optional>

namespace gavelry::lister {

// An amount typed into a box of the listing editor: the user's locale form
// (its decimal mark, its groups of three, its currency sign), or else a plain
// decimal with a point. A text that fits neither (a letter, two decimal
// marks, another locale's grouping) is no amount: nullopt. An empty box is
// no amount either; callers decide whether it may stay empty.
std::optional<core::Money> typed_amount(const QString& text, const QLocale& locale);

// A quantity: a whole number from 1 to 2,147,483,647 in the same forms.
std::optional<qint64> typed_quantity(const QString& text, const QLocale& locale);

// An amount as a request carries it: a plain decimal with a point, no
// grouping, two decimals or as many as the amount has (up to four).
QString request_decimal(core::Money amount);

}
