/*
 * Does the exact arithmetic of the charges. Rates are held in millionths of a percent and money in
 * its four-decimal units. Products are taken in 128-bit integers, rounded half to even and checked
 * back into the 64-bit range, so that tax_on and checked_sum throw rather than wrap round.
 */
#include "reports/charges/tax_rate.h"

#include "core/typed_numbers.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace gavelry::charges {

namespace {

// Half to even: q is the truncated quotient, r the remainder of n / d (d > 0).
__int128 round_half_even(__int128 n, __int128 d)
{
    // Rounding goes away from the truncated quotient only past the half, or at exactly the half
    // when q is odd. For example, 5/2 gives 2 and 7/2 gives 4, and -7/2 gives -4.
    __int128 q = n / d;
    __int128 r = n % d;
    if (r < 0) {
        r = -r;
        const __int128 twice = 2 * r;
        if (twice > d || (twice == d && (q % 2 != 0)))
            --q;
        return q;
    }
    const __int128 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        ++q;
    return q;
}

core::Money money_or_throw(__int128 units)
{
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        throw std::overflow_error("amount out of range");
    return core::Money::from_units(qint64(units));
}

std::optional<TaxRate> from_money(std::optional<core::Money> m)
{
    // Money reads the text exactly to four decimals, which is all a rate has.
    if (!m)
        return std::nullopt;
    // A Money unit is a ten-thousandth of a percent, so "7.25" is 72500 units and becomes 7250000
    // millionths. The bound keeps that ×100 from wrapping.
    if (m->units() > std::numeric_limits<qint64>::max() / 100 || m->units() < std::numeric_limits<qint64>::min() / 100)
        return std::nullopt;
    return TaxRate::from_millionths(m->units() * 100);
}

}

TaxRate TaxRate::from_db(const QVariant& value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double d = value.toDouble(&ok);
    // The 1e12 bound keeps d × scale within 1e18, inside qint64, before llround.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 1e12)
        return {};
    return from_millionths(std::llround(d * scale));
}

std::optional<TaxRate> TaxRate::parse(QStringView text, const QLocale& locale)
{
    const QString t = text.trimmed().toString().remove(QLatin1Char('%')).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return from_money(core::typed_amount(t, locale));
}

QString TaxRate::to_string(const QLocale& locale) const
{
    // Six decimals show every millionth. Trailing zeros and then a bare point are cut, so
    // "7.250000" becomes "7.25" and "0.000000" becomes "0".
    QString s = locale.toString(double(millionths_) / scale, 'f', 6);
    const QChar point = locale.decimalPoint().front();
    if (s.contains(point)) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(point))
            s.chop(1);
    }
    return s;
}

core::Money tax_on(core::Money amount, TaxRate rate)
{
    // units × millionths / 1e8 gives units of tax. For example, 10.00 (100000 units) at 7.25%
    // (7250000) gives 7250 units, that is 0.725.
    const __int128 product = __int128(amount.units()) * rate.millionths();
    return money_or_throw(round_half_even(product, __int128(100) * TaxRate::scale));
}

core::Money checked_sum(std::initializer_list<core::Money> amounts)
{
    __int128 total = 0;
    for (core::Money m : amounts)
        total += m.units();
    return money_or_throw(total);
}

}
