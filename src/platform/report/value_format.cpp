/*
 * Turns report values into text under a field's output format, and learns once per locale how
 * amounts are written so that many of them can be formatted without QLocale. formatted() picks a
 * branch by format (currency, "#,##0", month-name dates) and otherwise falls back to a form chosen
 * by the value's type. It serves both format_value overloads, which differ only in the object
 * giving currency(Money). AmountForms::learn() sets plain_, positive_ and negative_ only when
 * their output matches Money's own on a fixed list of probes. number() and currency() fall back to
 * Money's QLocale output whenever those are unset or an amount is out of range.
 */
#include "platform/report/value_format.h"

#include "core/legacy_numbers.h"
#include "core/short_dates.h"

#include <QDate>
#include <QDateTime>
#include <QStringBuilder>
#include <algorithm>
#include <stdexcept>

namespace gavelry::report {

using core::Money;

std::optional<Money> as_money(const QVariant& v)
{
    // Only a QVariant whose type is exactly Money counts; a number or text holding an amount gives
    // nullopt here, and money_of takes those.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return std::nullopt;
}

QVariant date_value(const QVariant& stored)
{
    if (stored.metaType().id() != QMetaType::QString)
        return stored;
    const QString s = stored.toString().trimmed();
    // Ten characters are read as a bare "yyyy-MM-dd" date; text that does not parse stays text.
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    // The space becomes 'T' so that "2026-02-14 13:05:00" reads as an ISO date-time.
    QDateTime dt = QDateTime::fromString(QString(s).replace(u' ', u'T'), Qt::ISODate);
    if (!dt.isValid())
        return stored;
    // A time of exactly midnight gives a plain date, so "2026-02-14 00:00:00" shows with no time.
    if (dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

namespace {

bool is_number(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    // Bool counts as a number here; numeric_value drops it separately.
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// Dates are kept as ISO text ("2026-02-14 13:05:00" or "2026-02-14").
std::optional<QDate> as_date(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // Any other value is read through its text, and only the first ten characters are parsed, so a
    // time after the date is ignored.
    const QString s = v.toString();
    QDate d = QDate::fromString(s.left(10), Qt::ISODate);
    if (d.isValid())
        return d;
    return std::nullopt;
}

// Money for currency formats: a plain number is taken as an amount.
std::optional<Money> money_of(const QVariant& v)
{
    if (auto m = as_money(v))
        return m;
    if (is_number(v))
        return Money::from_double(v.toDouble());
    // Text that parse_plain does not take gives nullopt, and formatted then falls to the general
    // forms.
    if (auto m = Money::parse_plain(v.toString()))
        return m;
    return std::nullopt;
}

}

bool is_currency_format(const QString& format)
{
    const QStringView f = QStringView(format).trimmed();
    return f.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0 || f == QLatin1String("$#,##0.00")
           || f == QLatin1String("$###,##0.00");
}

// Half away from zero at the cent, as Money writes amounts.
qint64 shown_cents(Money m)
{
    // Units are hundredths of a cent; division truncates toward zero, so the remainder carries the
    // sign. For example, 12350 units gives q 123 and r 50, so 124 cents; -12350 gives -123 and
    // -50, so -124; 12349 gives 123.
    const qint64 q = m.units() / 100, r = m.units() % 100;
    return q + (r >= 50) - (r <= -50);
}

Money shown_quotient(Money sum, qint64 n)
{
    if (n == 0)
        throw std::domain_error("division by zero");
    // Dividing units by n·100 gives cents. The work is done on magnitudes so that the half test is
    // the same for both signs, and in __int128 so that n·100 and twice the remainder cannot
    // overflow.
    const __int128 num = sum.units(), den = __int128(n) * 100;
    const __int128 a = num < 0 ? -num : num, b = den < 0 ? -den : den;
    __int128 cents = a / b;
    // For example, 1.00 ÷ 8: a is 10000 and b is 800, so cents is 12 with remainder 400; 800 ≥ 800
    // rounds up to 13 (exact 0.125). The result is negative when exactly one of sum and n is.
    if (2 * (a % b) >= b)
        ++cents;
    return Money::from_cents(qint64((num < 0) != (den < 0) ? -cents : cents));
}

namespace {

// The learned forms have room for amounts below this; Money writes the rest.
constexpr qint64 plain_cents_limit = 1000000000000000;

// QLocale's own forms, for a value or two.
struct LocaleAmounts {
    const QLocale& locale;
    // Gives formatted() the same currency(Money) call that AmountForms has, here going through
    // QLocale for each value; it holds only a reference to the locale.
    QString currency(Money m) const { return m.to_currency_string(locale); }
};

// Day, the month's abbreviation and the year, joined by hyphens. The
// abbreviation loses a dot of its own ("nov.", "Dez."): the hyphen already
// marks where it ends, and "3-Nov.-26" reads as a typing slip.
QString month_name_date(QDate d, bool four_digit_year, const QLocale& locale)
{
    QString month = locale.monthName(d.month(), QLocale::ShortFormat);
    // Every trailing dot is stripped, so "nov." gives "3-nov-26".
    while (month.endsWith(u'.'))
        month.chop(1);
    return locale.toString(d, QStringLiteral("d")) + u'-' + month + u'-' + locale.toString(d, four_digit_year ? QStringLiteral("yyyy") : QStringLiteral("yy"));
}

template <class Amounts>
QString formatted(const QVariant& value, const QString& format, const QLocale& locale, const Amounts& amounts)
{
    // A null or invalid value shows as empty text under any format.
    if (value.isNull() || !value.isValid())
        return {};
    const QStringView f = QStringView(format).trimmed();
    // "$###,##0.00" is a currency format too: every amount shows in the
    // user's regional currency form, whatever sign the layout was drawn with.
    if (is_currency_format(format)) {
        // When money_of finds no amount (text that is not one), the value falls through to the
        // general forms below.
        if (auto m = money_of(value))
            return amounts.currency(*m);
    } else if (f == QLatin1String("#,##0")) {
        // An amount or a plain number goes through core::round_half_even before QLocale writes it;
        // any other value falls through.
        if (auto m = as_money(value))
            return locale.toString(core::round_half_even(m->to_double()));
        if (is_number(value))
            return locale.toString(core::round_half_even(value.toDouble()));
    } else if (f.compare(QLatin1String("d-mmm-yy"), Qt::CaseInsensitive) == 0
               || f.compare(QLatin1String("d-mmm-yyyy"), Qt::CaseInsensitive) == 0) {
        // "d-mmm-yy" is 8 characters and "d-mmm-yyyy" 10, so size() > 8 picks the four-digit year.
        if (auto d = as_date(value))
            return month_name_date(*d, f.size() > 8, locale);
    }
    if (auto m = as_money(value))
        return m->to_plain();
    if (value.metaType().id() == QMetaType::QDate)
        return core::short_date_text(value.toDate(), locale);
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return core::short_date_text(dt.date(), locale) + QLatin1Char(' ') + locale.toString(dt.time(), QStringLiteral("HH:mm:ss"));
    }
    // Fifteen significant digits drop a double's last-place noise: 0.07000000000000001 shows as
    // "0.07".
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

}

namespace {
// Maps the same two formats that formatted's month branch takes to QLocale's letters (MMM is the
// month's abbreviation).
std::optional<QString> month_name_pattern(const QString& format)
{
    const QStringView f = QStringView(format).trimmed();
    if (f.compare(QLatin1String("d-mmm-yy"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("d-MMM-yy");
    if (f.compare(QLatin1String("d-mmm-yyyy"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("d-MMM-yyyy");
    return std::nullopt;
}
}

QString date_pattern(const QString& format, const QLocale& locale)
{
    return month_name_pattern(format).value_or(core::short_date_pattern(locale));
}

QString date_pattern(const QVariant& value, const QString& format, const QLocale& locale)
{
    if (auto p = month_name_pattern(format))
        return *p;
    if (value.metaType().id() == QMetaType::QDateTime)
        return core::short_date_pattern(locale) + QStringLiteral(" HH:mm:ss");
    return core::short_date_pattern(locale);
}

QString format_value(const QVariant& value, const QString& format, const QLocale& locale)
{
    return formatted(value, format, locale, LocaleAmounts{locale});
}

QString format_value(const QVariant& value, const QString& format, const AmountForms& forms)
{
    return formatted(value, format, forms.locale(), forms);
}

AmountForms::AmountForms(const QLocale& locale) : locale_(locale)
{
    learn();
    learn_sheet_currency();
}

namespace {
// What the currency form (with `sign`, the locale's where null) writes around the number of an amount.
std::optional<std::pair<QString, QString>> around_number(Money m, const QLocale& locale, const QString& sign = {})
{
    // The digits of the magnitude are searched for in the full currency text. They must occur
    // exactly once, or where the symbol and sign sit cannot be told and nullopt is returned.
    const QString digits = (m < Money() ? -m : m).to_number_string(locale);
    const QString written = sign.isNull() ? m.to_currency_string(locale) : m.to_currency_string(locale, sign);
    const qsizetype found = written.indexOf(digits);
    if (found < 0 || written.indexOf(digits, found + 1) >= 0)
        return std::nullopt;
    return std::pair(written.left(found), written.mid(found + digits.size()));
}
}

void AmountForms::learn_sheet_currency()
{
    sheet_currency_ = sheet_currency(QString(), QString());
}

QString AmountForms::sheet_currency(const QString& sign, const QString& after) const
{
    // The sample is 1,234,567.89; any quote marks in the surrounding text are dropped before it is
    // quoted, and empty text adds no quotes.
    const Money sample = Money::from_cents(123456789);
    const auto positive = around_number(sample, locale_, sign), negative = around_number(-sample, locale_, sign);
    const QString number = QStringLiteral("#,##0.00");
    // Text other than the number is quoted, so that the reader shows it as it stands.
    const auto quoted = [](QString text) { return text.isEmpty() ? text : u'"' + text.remove(u'"') + u'"'; };
    // When either sign's form cannot be split, there is a single section: the number followed by
    // the note.
    if (!positive || !negative)
        return number + quoted(after);
    // The two sections are separated by ';', the first for amounts at or above zero and the second
    // for amounts below, as spreadsheet number formats read them.
    return quoted(positive->first) + number + quoted(positive->second + after) + u';' + quoted(negative->first) + number +
           quoted(negative->second + after);
}

QString AmountForms::sheet_number(const QString& after) const
{
    QString note = after;
    // Quote marks are removed so that the note cannot end its quoted section early. For example,
    // "(mixed)" gives #,##0.00"(mixed)";-#,##0.00"(mixed)".
    note.remove(u'"');
    if (note.isEmpty())
        return QStringLiteral("#,##0.00;-#,##0.00");
    return QStringLiteral("#,##0.00\"%1\";-#,##0.00\"%1\"").arg(note);
}

void AmountForms::learn()
{
    // The plain form is "1" G "234" G "567" D "89": a group separator (or
    // none) and a decimal point, neither of them digits.
    const QString probe = locale_.toString(1234567.89, 'f', 2);
    const qsizetype at = probe.indexOf(u"234");
    if (!probe.startsWith(u'1') || at < 1 || !probe.endsWith(u"89"))
        return;
    Plain plain;
    plain.group = probe.mid(1, at - 1);
    const QStringView rest = QStringView(probe).mid(at + 3);
    // After "234", the rest must be the group, "567", at least one decimal character and "89",
    // which needs at least group size plus 6 characters.
    if (!rest.startsWith(plain.group) || rest.mid(plain.group.size(), 3) != u"567" || rest.size() < plain.group.size() + 6)
        return;
    // For example, "1,234,567.89" gives at 2, group ",", rest ",567.89" (7 characters), so the
    // decimal is mid(4, 7-1-5 = 1), that is ".".
    plain.decimal = rest.mid(plain.group.size() + 3, rest.size() - plain.group.size() - 5).toString();
    const auto has_digit = [](const QString& s) { return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); }); };
    if (plain.decimal.isEmpty() || plain.decimal.size() > 2 || plain.group.size() > 2 || has_digit(plain.decimal) || has_digit(plain.group))
        return;
    // When 1234.5 is written "1234" plus the decimal plus "50", four-digit whole parts stay
    // ungrouped and grouping starts at five digits.
    plain.grouped_from = locale_.toString(1234.5, 'f', 2) == QStringLiteral("1234") + plain.decimal + QStringLiteral("50") ? 5 : 4;
    // plain_ is set before the check because number() reads it through plain_digits.
    plain_ = plain;

    // Taken on trust only where it writes what QLocale writes.
    static constexpr qint64 probes[] = {0, 1, 5, 10, 99, 100, 999, 1000, 12345, 99999, 100000, 123456, 999999, 1234567, 12345678,
                                        100000000, 123456789012, 99999999999999};
    // A single mismatch with Money::to_number_string drops plain_, and every later number() then
    // goes through QLocale.
    for (const qint64 cents : probes)
        if (number(Money::from_cents(cents)) != Money::from_cents(cents).to_number_string(locale_)) {
            plain_.reset();
            return;
        }

    // The currency form: the number with the symbol (and sign) around it.
    const Money sample = Money::from_cents(123456789);
    const auto around = [this](Money m) -> std::optional<Around> {
        const auto found = around_number(m, locale_);
        return found ? std::optional(Around{found->first, found->second}) : std::nullopt;
    };
    positive_ = around(sample);
    negative_ = around(-sample);
    // Each probe is checked with both signs, and any mismatch or a side left unsplit clears both
    // forms; currency() then always uses Money's own form.
    for (const qint64 cents : probes)
        for (const Money m : {Money::from_cents(cents), Money::from_cents(-cents)})
            if (!positive_ || !negative_ || currency(m) != m.to_currency_string(locale_)) {
                positive_.reset();
                negative_.reset();
                return;
            }
}

// The number form of cents at or above zero, into `out`; false where the
// plain form does not serve.
bool AmountForms::plain_digits(qint64 cents, char16_t* out, qsizetype& n) const
{
    // Negative cents are refused, so number() writes negative amounts through to_number_string.
    if (!plain_ || cents < 0 || cents >= plain_cents_limit)
        return false;
    // Below the limit there are at most 13 whole digits, well within 20.
    char16_t whole[20];
    int count = 0;
    // Digits are collected least significant first; the count == 0 test writes a single '0' for a
    // whole part of zero.
    for (qint64 w = cents / 100; count == 0 || w > 0; w /= 10)
        whole[count++] = char16_t(u'0' + w % 10);
    const bool grouped = count >= plain_->grouped_from;
    n = 0;
    for (int i = count; i-- > 0;) {
        out[n++] = whole[i];
        // The group goes after the digit that has a multiple of three digits left after it. For
        // example, 123456 cents gives whole digits 1,2,3,4 and, with grouping from 4, "1,234.56".
        if (grouped && i > 0 && i % 3 == 0)
            for (const QChar c : plain_->group)
                out[n++] = c.unicode();
    }
    for (const QChar c : plain_->decimal)
        out[n++] = c.unicode();
    out[n++] = char16_t(u'0' + cents % 100 / 10);
    out[n++] = char16_t(u'0' + cents % 10);
    return true;
}

// Room for 13 digits before the point, their groups, the point and 2 digits.
constexpr qsizetype plain_room = 48;

QString AmountForms::number(Money m, QStringView before) const
{
    char16_t digits[plain_room];
    qsizetype n = 0;
    // shown_cents rounds half away from zero first, so the digits match the cents the currency
    // forms show.
    if (!plain_digits(shown_cents(m), digits, n))
        return before % m.to_number_string(locale_);
    QString out(before.size() + n, Qt::Uninitialized);
    std::copy(before.begin(), before.end(), out.begin());
    std::copy(digits, digits + n, out.begin() + before.size());
    return out;
}

QString AmountForms::currency(Money m) const
{
    const qint64 cents = shown_cents(m);
    // The form follows the sign of the shown cents, so an amount rounding to 0 cents uses the form
    // for zero and above.
    const Around* around = cents < 0 ? (negative_ ? &*negative_ : nullptr) : (positive_ ? &*positive_ : nullptr);
    char16_t digits[plain_room];
    qsizetype n = 0;
    // A magnitude at or past the limit, a sign whose form is unknown, or an unlearned plain form
    // all go to Money's own text.
    if (!around || cents <= -plain_cents_limit || !plain_digits(cents < 0 ? -cents : cents, digits, n))
        return m.to_currency_string(locale_);
    QString out(around->before.size() + n + around->after.size(), Qt::Uninitialized);
    auto at = std::copy(around->before.begin(), around->before.end(), out.begin());
    at = std::copy(digits, digits + n, at);
    std::copy(around->after.begin(), around->after.end(), at);
    return out;
}

std::optional<double> numeric_value(const QVariant& value)
{
    if (auto m = as_money(value))
        return m->to_double();
    // Bools count as numbers for formatting but are not given as cell numbers; text and dates give
    // nullopt.
    if (is_number(value) && value.metaType().id() != QMetaType::Bool)
        return value.toDouble();
    return std::nullopt;
}

}
