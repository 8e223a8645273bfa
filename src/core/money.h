#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>
#include <compare>
#include <optional>

namespace gavelry::core {

// An exact currency amount in ten-thousandths, as the database keeps it.
class Money {
public:
    static constexpr qint64 scale = 10000;

    constexpr Money() = default;
    static constexpr Money from_units(qint64 units) { Money m; m.units_ = units; return m; }
    static constexpr Money from_cents(qint64 cents) { return from_units(cents * 100); }
    // Rounds half to even at the fourth decimal.
    static Money from_double(double value);
    // A stored field: Null reads as zero.
    static Money from_db(const QVariant& value);
    // Text with '.' as the decimal point ("3.50", "-12", "1234.5678"), as eBay sends it.
    static std::optional<Money> parse_plain(QStringView text);
    // Text as a user types it in this locale: currency symbol, group separators allowed.
    static std::optional<Money> parse(QStringView text, const QLocale& locale);

    constexpr qint64 units() const { return units_; }
    double to_double() const { return double(units_) / scale; }
    QVariant to_db() const { return QVariant(units_); }
    bool is_zero() const { return units_ == 0; }

    // "1234.50": two decimals, '.' point, no symbol (for requests and files).
    QString to_plain() const;
    // The locale's currency form with two decimals, e.g. "$262,143.99".
    QString to_currency_string(const QLocale& locale) const;
    // The locale's number form with two decimals and no symbol, e.g. "262,143.99".
    QString to_number_string(const QLocale& locale) const;

    constexpr Money operator+(Money o) const { return from_units(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return from_units(units_ - o.units_); }
    constexpr Money operator-() const { return from_units(-units_); }
    constexpr Money operator*(qint64 n) const { return from_units(units_ * n); }
    Money& operator+=(Money o) { units_ += o.units_; return *this; }
    Money& operator-=(Money o) { units_ -= o.units_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    qint64 cents_rounded() const;

    qint64 units_ = 0;
};

}
