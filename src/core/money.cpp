#include "core/money.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gavelry::core {

namespace {

// Digits after the point beyond the fourth are rounded half to even.
std::optional<Money> parse_digits(QStringView text)
{
    QString t = text.trimmed().toString();
    bool negative = false;
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith(QLatin1Char('-'))) {
        negative = !negative;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1).trimmed();
    } else if (t.endsWith(QLatin1Char('-'))) {
        negative = !negative;
        t.chop(1);
    }
    if (t.isEmpty())
        return std::nullopt;
    qint64 whole = 0;
    qint64 frac = 0;
    int frac_digits = 0;
    bool any_digit = false;
    bool after_point = false;
    int round_digit = -1;
    bool sticky = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            any_digit = true;
            const int d = c.digitValue();
            if (!after_point) {
                if (__builtin_mul_overflow(whole, 10, &whole) || __builtin_add_overflow(whole, d, &whole) ||
                    whole > std::numeric_limits<qint64>::max() / Money::scale)
                    return std::nullopt;
            } else if (frac_digits < 4) {
                frac = frac * 10 + d;
                ++frac_digits;
            } else if (round_digit < 0) {
                round_digit = d;
            } else if (d != 0) {
                sticky = true;
            }
        } else if (c == QLatin1Char('.') && !after_point) {
            after_point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!any_digit)
        return std::nullopt;
    while (frac_digits < 4) {
        frac *= 10;
        ++frac_digits;
    }
    // The amount and its rounding must fit, as the largest amount the book holds does.
    qint64 units = 0;
    if (__builtin_add_overflow(whole * Money::scale, frac, &units))
        return std::nullopt;
    if ((round_digit > 5 || (round_digit == 5 && (sticky || (units % 2) != 0))) && __builtin_add_overflow(units, 1, &units))
        return std::nullopt;
    return Money::from_units(negative ? -units : units);
}

}

Money Money::from_double(double value)
{
    const double units = std::nearbyint(value * scale);
    if (std::isnan(units))
        return {};
    // 2^63 is exact as a double; the largest qint64 is not.
    constexpr double limit = 9223372036854775808.0;
    if (units >= limit)
        return from_units(std::numeric_limits<qint64>::max());
    if (units < -limit)
        return from_units(std::numeric_limits<qint64>::min());
    return from_units(qint64(units));
}

Money Money::from_db(const QVariant& value)
{
    // What SQLite hands back for a currency column, without a conversion.
    if (value.metaType() == QMetaType::fromType<qlonglong>() && !value.isNull())
        return from_units(value.value<qlonglong>());
    if (value.isNull() || !value.isValid())
        return {};
    bool ok = false;
    const qint64 units = value.toLongLong(&ok);
    if (ok && value.typeId() != QMetaType::Double && value.typeId() != QMetaType::QString)
        return from_units(units);
    if (value.typeId() == QMetaType::Double)
        return from_double(value.toDouble() / scale);
    // Text in a currency column means a foreign hand wrote units as text.
    return from_units(units);
}

std::optional<Money> Money::parse_plain(QStringView text)
{
    return parse_digits(text);
}

qint64 Money::cents_rounded() const
{
    // Half away from zero at the cent, as currency display does.
    const qint64 q = units_ / 100;
    const qint64 r = units_ % 100;
    if (r >= 50)
        return q + 1;
    if (r <= -50)
        return q - 1;
    return q;
}

QString Money::to_plain() const
{
    const qint64 cents = cents_rounded();
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3").arg(cents < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString Money::to_exact_plain() const
{
    const quint64 a = units_ < 0 ? quint64(-(units_ + 1)) + 1 : quint64(units_);
    QString fraction = QStringLiteral("%1").arg(a % quint64(scale), 4, 10, QLatin1Char('0'));
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (units_ < 0 ? QStringLiteral("-") : QString()) + QString::number(a / quint64(scale)) + QLatin1Char('.') + fraction;
}

namespace {

// The number form of |cents| from the integers alone: QLocale writes a whole
// number exactly (a double would lose cents beyond 2^53), so the whole part
// is its form of an integer, then the decimal mark and the two cent digits
// in the locale's own digits.
QString unsigned_number(quint64 cents, const QLocale& locale)
{
    const QString whole = locale.toString(qulonglong(cents / 100));
    // "1" and the two digits after it: the locale's digits, never grouped.
    const QString one = locale.toString(qulonglong(1)), hundreds = locale.toString(qulonglong(100 + cents % 100));
    return whole + locale.decimalPoint() + hundreds.mid(one.size());
}

quint64 magnitude(qint64 v) { return v < 0 ? quint64(-(v + 1)) + 1 : quint64(v); }

}

QString Money::to_currency_string(const QLocale& locale) const
{
    return with_sign(locale, locale.currencySymbol());
}

QString Money::to_currency_string(const QLocale& locale, const QString& sign) const
{
    return with_sign(locale, sign.isEmpty() ? locale.currencySymbol() : sign);
}

QString Money::with_sign(const QLocale& locale, const QString& sign) const
{
    // A locale without a currency form of its own (C) shows the number alone.
    const QString shown_sign = locale.currencySymbol().isEmpty() ? QString() : sign;
    const qint64 cents = cents_rounded();
    const quint64 whole = magnitude(cents) / 100;
    // The locale's currency form of a whole amount of this sign: the symbol
    // and sign around its number, which the exact number then replaces.
    const qlonglong probe = qlonglong(std::max<quint64>(whole, 1));
    const QString probe_number = locale.toString(probe);
    const QString shown = locale.toCurrencyString(cents < 0 ? -probe : probe, shown_sign);
    const qsizetype at = shown.lastIndexOf(probe_number);
    const QString number = unsigned_number(magnitude(cents), locale);
    if (at < 0)
        return (cents < 0 ? locale.negativeSign() : QString()) + number;
    return shown.left(at) + number + shown.mid(at + probe_number.size());
}

QString Money::to_number_string(const QLocale& locale) const
{
    const qint64 cents = cents_rounded();
    return (cents < 0 ? locale.negativeSign() : QString()) + unsigned_number(magnitude(cents), locale);
}

namespace {
constexpr std::pair<const char*, const char*> currency_signs[] = {
    {"USD", "$"},   {"CAD", "C$"},   {"GBP", "\u00a3"}, {"AUD", "AU$"},   {"EUR", "\u20ac"},
    {"CHF", "CHF"}, {"TWD", "NT$"},  {"HKD", "HK$"},    {"INR", "\u20b9"}, {"MYR", "RM"},
    {"PHP", "\u20b1"}, {"PLN", "z\u0142"}, {"SGD", "S$"},
};
}

QString currency_sign(const QString& iso_code)
{
    for (const auto& [code, sign] : currency_signs)
        if (iso_code == QLatin1String(code))
            return QString::fromUtf8(sign);
    return iso_code;
}

QString currency_of_sign(const QString& shown_sign)
{
    for (const auto& [code, sign] : currency_signs)
        if (shown_sign == QString::fromUtf8(sign))
            return QString::fromLatin1(code);
    return shown_sign;
}

TotalForm total_form(const std::set<QString>& currencies)
{
    if (currencies.empty())
        return {};
    if (currencies.size() > 1)
        return {TotalForm::Kind::several, {}};
    const QString& one = *currencies.begin();
    return one.isEmpty() ? TotalForm{TotalForm::Kind::no_sign, {}} : TotalForm{TotalForm::Kind::currency, currency_sign(one)};
}

QString TotalForm::text(Money sum, const QLocale& locale) const
{
    switch (kind) {
    case Kind::regional:
        return sum.to_currency_string(locale);
    case Kind::currency:
        return sum.to_currency_string(locale, sign);
    case Kind::no_sign:
        return sum.to_number_string(locale);
    case Kind::several:
        break;
    }
    return sum.to_number_string(locale) + QLatin1String(several_currencies_note);
}

}
