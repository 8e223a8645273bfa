#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <limits>
#include <optional>
#include <set>
#include <stdexcept>

namespace gavelry::core {

// An exact currency amount in ten-thousandths, as the database keeps it.
class Money {
public:
    static constexpr qint64 scale = 10000;

    constexpr Money() = default;
    static constexpr Money from_units(qint64 units) { Money m; m.units_ = units; return m; }
    static constexpr Money from_cents(qint64 cents) { return from_units(checked(multiplied(cents, 100))); }
    // Rounds half to even at the fourth decimal; a value beyond the range is
    // held at its end (Not a Number gives zero).
    static Money from_double(double value);
    // A stored field: Null reads as zero.
    static Money from_db(const QVariant& value);
    // Text with '.' as the decimal point ("3.50", "-12", "1234.5678"), as eBay sends it.
    static std::optional<Money> parse_plain(QStringView text);

    constexpr qint64 units() const { return units_; }
    double to_double() const { return double(units_) / scale; }
    QVariant to_db() const { return QVariant(units_); }
    bool is_zero() const { return units_ == 0; }

    // "1234.50": two decimals, '.' point, no symbol (for requests and files).
    QString to_plain() const;
    // The same without rounding: two decimals or as many as the amount has
    // (up to four), as a listing request carries a price ("8.875").
    QString to_exact_plain() const;
    // The locale's currency form with two decimals, e.g. "$262,143.99".
    QString to_currency_string(const QLocale& locale) const;
    // The same with another currency's sign: "0,30 £" under French settings;
    // an empty sign is the locale's own.
    QString to_currency_string(const QLocale& locale, const QString& sign) const;
    // The locale's number form with two decimals and no symbol, e.g. "262,143.99".
    QString to_number_string(const QLocale& locale) const;

    // Sums and products of values from outside: nullopt when the result is
    // beyond the range, so the caller can treat it as unreadable.
    constexpr std::optional<Money> plus(Money o) const { return known(added(units_, o.units_)); }
    constexpr std::optional<Money> times(qint64 n) const { return known(multiplied(units_, n)); }
    // For what is only shown: a sum beyond the range is held at its end.
    constexpr Money clamped_plus(Money o) const
    {
        if (const auto sum = added(units_, o.units_))
            return from_units(*sum);
        return from_units(o.units_ > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    }

    // The operators throw std::overflow_error rather than wrap.
    constexpr Money operator+(Money o) const { return from_units(checked(added(units_, o.units_))); }
    constexpr Money operator-(Money o) const { return from_units(checked(subtracted(units_, o.units_))); }
    constexpr Money operator-() const { return from_units(checked(subtracted(0, units_))); }
    constexpr Money operator*(qint64 n) const { return from_units(checked(multiplied(units_, n))); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    static constexpr std::optional<qint64> added(qint64 a, qint64 b)
    {
        qint64 r = 0;
        return __builtin_add_overflow(a, b, &r) ? std::nullopt : std::optional<qint64>(r);
    }
    static constexpr std::optional<qint64> subtracted(qint64 a, qint64 b)
    {
        qint64 r = 0;
        return __builtin_sub_overflow(a, b, &r) ? std::nullopt : std::optional<qint64>(r);
    }
    static constexpr std::optional<qint64> multiplied(qint64 a, qint64 b)
    {
        qint64 r = 0;
        return __builtin_mul_overflow(a, b, &r) ? std::nullopt : std::optional<qint64>(r);
    }
    static constexpr qint64 checked(std::optional<qint64> units)
    {
        if (!units)
            throw std::overflow_error("amount out of range");
        return *units;
    }
    static constexpr std::optional<Money> known(std::optional<qint64> units)
    {
        return units ? std::optional<Money>(from_units(*units)) : std::nullopt;
    }

    qint64 cents_rounded() const;
    QString with_sign(const QLocale& locale, const QString& sign) const;

    qint64 units_ = 0;
};

// The sign of a currency by its ISO code ("GBP" -> "£"), told apart from
// the other dollars ("C$"); the code itself for one not listed.
QString currency_sign(const QString& iso_code);
// The ISO code of a currency by the sign currency_sign gives it ("£" ->
// "GBP"); the sign itself for one not listed (a code shown as its sign).
QString currency_of_sign(const QString& sign);

// What follows a total over amounts of more than one currency, so that no
// sum of dollars and euros passes for either.
inline constexpr char several_currencies_note[] = " (several currencies)";

// How a total is shown, decided once for every form of it (the status bar,
// a page, text, HTML, a spreadsheet's number format) from the currencies of
// the rows it sums: their ISO codes, the empty code for rows whose currency
// the book does not know (one currency of their own). No rows keeps the
// regional form; one known currency shows its sign; rows of no known
// currency alone show no sign; several show no sign and the note.
struct TotalForm {
    enum class Kind { regional, currency, no_sign, several };
    Kind kind = Kind::regional;
    QString sign; // the one currency's, for Kind::currency

    // The sum in this form, in the locale's numbers ("61,806.00 (several currencies)").
    QString text(Money sum, const QLocale& locale) const;
    bool operator==(const TotalForm&) const = default;
};
TotalForm total_form(const std::set<QString>& currencies);

}
