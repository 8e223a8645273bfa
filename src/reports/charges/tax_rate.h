#pragma once

#include "core/money.h"

#include <QLocale>
#include <QVariant>
#include <optional>

namespace gavelry::charges {

// A tax rate in percent, kept exactly to the millionth of a percent so that
// 7.25 % of a price is worked out without binary fractions.
class TaxRate {
public:
    static constexpr qint64 scale = 1'000'000;

    constexpr TaxRate() = default;
    static constexpr TaxRate from_millionths(qint64 m) { TaxRate r; r.millionths_ = m; return r; }
    // A stored rate (the setup row keeps it as a real number); Null is 0.
    static TaxRate from_db(const QVariant& value);
    // Typed text: the locale's form first, then the C form ("7.25").
    static std::optional<TaxRate> parse(QStringView text, const QLocale& locale);

    constexpr qint64 millionths() const { return millionths_; }
    // The rate in the locale's number form without trailing zeros ("7.25", "0").
    QString to_string(const QLocale& locale) const;

    constexpr auto operator<=>(const TaxRate&) const = default;

private:
    qint64 millionths_ = 0;
};

// The tax on an amount: amount × rate / 100, rounded half to even at the
// fourth decimal as the book's currency fields are. Throws std::overflow_error
// when the tax does not fit a currency field.
core::Money tax_on(core::Money amount, TaxRate rate);

// Sums that refuse to wrap round (std::overflow_error).
core::Money checked_sum(std::initializer_list<core::Money> amounts);

}
