#include "core/typed_numbers.h"

#include <QChar>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace gavelry::core {

namespace {

using Text = std::u32string;

// Marks that only steer the direction of right-to-left text; Qt puts them
// around signs and currency signs.
bool is_direction_mark(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

Text code_points(QStringView text)
{
    Text out;
    for (const char32_t c : text.toUcs4())
        if (!is_direction_mark(c))
            out += c;
    return out;
}

bool is_blank(char32_t c)
{
    return QChar::isSpace(c);
}

void trim(Text& t)
{
    while (!t.empty() && is_blank(t.back()))
        t.pop_back();
    size_t first = 0;
    while (first < t.size() && is_blank(t[first]))
        ++first;
    t.erase(0, first);
}

bool strip_front(Text& t, const std::vector<Text>& pieces)
{
    for (const Text& p : pieces)
        if (!p.empty() && t.starts_with(p)) {
            t.erase(0, p.size());
            return true;
        }
    return false;
}

bool strip_back(Text& t, const std::vector<Text>& pieces)
{
    for (const Text& p : pieces)
        if (!p.empty() && t.ends_with(p)) {
            t.resize(t.size() - p.size());
            return true;
        }
    return false;
}

// Sizes of the runs of digits in a text the locale wrote, most significant first.
std::vector<int> digit_runs(const QString& shown)
{
    std::vector<int> runs{0};
    for (const char32_t c : code_points(shown)) {
        if (QChar::isDigit(c))
            ++runs.back();
        else if (runs.back() > 0)
            runs.push_back(0);
    }
    if (runs.back() == 0)
        runs.pop_back();
    return runs;
}

// How the locale groups digits, learnt from what it writes: the group nearest
// the point (`least`), the groups above it (`higher`), and how many digits
// must stand before the first mark (`first`; Spanish writes 1234 and 10.000).
struct Grouping {
    int least = 3;
    int higher = 3;
    int first = 1;
};

Grouping grouping_of(QLocale locale)
{
    locale.setNumberOptions(QLocale::DefaultNumberOptions);
    Grouping g;
    const std::vector<int> runs = digit_runs(locale.toString(qlonglong(1234567890123456)));
    if (runs.size() < 2)
        return g;
    g.least = runs.back();
    g.higher = runs.size() > 2 ? runs[runs.size() - 2] : g.least;
    qlonglong power = 10;
    for (int digits = 2; digits <= 16; ++digits, power *= 10)
        if (digit_runs(locale.toString(power)).size() > 1) {
            g.first = std::max(1, digits - g.least);
            break;
        }
    return g;
}

// The parts of a locale's forms that a typed text is read by.
struct Form {
    explicit Form(const QLocale& locale, QStringView sign = {})
        : point(code_points(locale.decimalPoint())), group(code_points(locale.groupSeparator())),
          zero(U'0'), grouping(grouping_of(locale))
    {
        if (const Text z = code_points(locale.zeroDigit()); z.size() == 1)
            zero = z.front();
        minus = {code_points(locale.negativeSign()), U"-", U"\u2212"};
        plus = {code_points(locale.positiveSign()), U"+"};
        // An amount is read in one currency, its row's: by that currency's
        // sign or code, and by the regional sign only where the region pays
        // in it ("$" for a Canadian dollar under Canadian settings). Another
        // currency's sign or code is refused. With no sign of its own the
        // amount is the region's; the locale may show it by its code.
        const QString regional = locale.currencySymbol(QLocale::CurrencyIsoCode);
        const QString code = sign.isEmpty() ? regional : currency_of_sign(sign.toString());
        symbols = {code_points(sign), code_points(code)};
        if (code == regional)
            symbols.push_back(code_points(locale.currencySymbol()));
        for (Text& s : symbols)
            trim(s);
        // The longest first, so "C$" is not read as "$" after a stray "C".
        std::ranges::sort(symbols, [](const Text& a, const Text& b) { return a.size() > b.size(); });
    }

    bool is_digit(char32_t c) const { return (c >= U'0' && c <= U'9') || (c >= zero && c <= zero + 9); }
    int digit(char32_t c) const { return c >= U'0' && c <= U'9' ? int(c - U'0') : int(c - zero); }
    // The length of the group mark at t[i], 0 when there is none. A blank mark
    // may be typed as any blank, a right single quote as an apostrophe.
    size_t group_at(const Text& t, size_t i) const
    {
        if (group.size() == 1 && is_blank(group.front()))
            return is_blank(t[i]) ? 1 : 0;
        if (group == U"\u2019" || group == U"'")
            return t[i] == U'\u2019' || t[i] == U'\'' ? 1 : 0;
        return !group.empty() && t.compare(i, group.size(), group) == 0 ? group.size() : 0;
    }

    Text point;
    Text group;
    char32_t zero;
    Grouping grouping;
    std::vector<Text> minus;
    std::vector<Text> plus;
    std::vector<Text> symbols;
};

// Groups between marks, most significant first, fit when the group nearest
// the point and those above it have the locale's sizes (or are threes).
bool groups_fit(const std::vector<int>& runs, const Grouping& g)
{
    if (runs.size() < 2)
        return true;
    const auto fits = [&runs](int least, int higher, int first) {
        if (runs.back() != least || runs.front() < 1 || runs.front() > higher + first - 1)
            return false;
        for (size_t k = 1; k + 1 < runs.size(); ++k)
            if (runs[k] != higher)
                return false;
        return true;
    };
    return fits(g.least, g.higher, g.first) || fits(3, 3, 1);
}

// The digits of a number in the locale's form as a plain decimal ("1234.5").
std::optional<QString> from_locale_form(const Text& t, const Form& f)
{
    QString plain;
    std::vector<int> runs{0};
    bool after_point = false;
    bool fraction_digit = false;
    for (size_t i = 0; i < t.size();) {
        if (f.is_digit(t[i])) {
            plain += QChar(u'0' + f.digit(t[i]));
            if (after_point)
                fraction_digit = true;
            else
                ++runs.back();
            ++i;
        } else if (!after_point && !f.point.empty() && t.compare(i, f.point.size(), f.point) == 0) {
            after_point = true;
            plain += QLatin1Char('.');
            i += f.point.size();
        } else if (const size_t mark = after_point || runs.back() == 0 ? 0 : f.group_at(t, i)) {
            runs.push_back(0);
            i += mark;
        } else {
            return std::nullopt;
        }
    }
    const bool whole_digit = runs.front() > 0;
    // A mark must stand between digits: none may end the whole part.
    if (runs.back() == 0 && runs.size() > 1)
        return std::nullopt;
    if (!whole_digit && !fraction_digit)
        return std::nullopt;
    if (!groups_fit(runs, f.grouping))
        return std::nullopt;
    return plain;
}

std::optional<QString> from_plain_form(const Text& t)
{
    QString plain;
    bool point = false;
    bool digit = false;
    for (const char32_t c : t) {
        if (c >= U'0' && c <= U'9') {
            digit = true;
            plain += QChar(c);
        } else if (c == U'.' && !point) {
            point = true;
            plain += QLatin1Char('.');
        } else {
            return std::nullopt;
        }
    }
    return digit ? std::optional<QString>(plain) : std::nullopt;
}

// The typed text as a plain decimal with a point and, when negative, a leading
// minus; nullopt when it is in none of the forms.
std::optional<QString> plain_decimal(QStringView text, const QLocale& locale, QStringView sign = {}, bool currency = true)
{
    Form f(locale, sign);
    if (!currency)
        f.symbols.clear();
    Text t = code_points(text);
    trim(t);
    bool negative = false;
    bool signed_ = false;
    if (t.size() > 1 && t.front() == U'(' && t.back() == U')') {
        negative = signed_ = true;
        t = t.substr(1, t.size() - 2);
    }
    // A sign and a currency sign, each at most once, before or after the digits.
    bool symbol = false;
    const auto peel = [&](auto strip) {
        for (bool more = true; more;) {
            trim(t);
            more = false;
            if (!symbol && strip(t, f.symbols))
                more = symbol = true;
            else if (!signed_ && strip(t, f.minus))
                more = negative = signed_ = true;
            else if (!signed_ && strip(t, f.plus))
                more = signed_ = true;
        }
    };
    peel(strip_front);
    peel(strip_back);
    auto plain = from_locale_form(t, f);
    if (!plain)
        plain = from_plain_form(t);
    if (plain && negative)
        plain->prepend(QLatin1Char('-'));
    return plain;
}

}

QString number_text(const QVariant& stored, const QLocale& locale)
{
    if (stored.isNull() || !stored.isValid())
        return {};
    bool ok = false;
    if (stored.typeId() != QMetaType::Double) {
        const qlonglong whole = stored.toLongLong(&ok);
        if (ok)
            return locale.toString(whole);
    }
    const double d = stored.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return stored.toString();
    return locale.toString(d, 'f', QLocale::FloatingPointShortest);
}

std::optional<Money> typed_amount(QStringView text, const QLocale& locale, QStringView sign)
{
    const auto plain = plain_decimal(text, locale, sign);
    return plain ? Money::parse_plain(*plain) : std::nullopt;
}

std::optional<Money> typed_number(QStringView text, const QLocale& locale)
{
    const auto plain = plain_decimal(text, locale, {}, false);
    return plain ? Money::parse_plain(*plain) : std::nullopt;
}

namespace {

// Decimals past the second that are not noughts ("12,345"; "12,340" has none).
bool finer_than_cent(const QString& plain)
{
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    if (point < 0)
        return false;
    QStringView fraction = QStringView(plain).sliced(point + 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return fraction.size() > 2;
}

}

std::optional<Money> typed_money(QStringView text, const QLocale& locale, MoneyBox box, QStringView sign)
{
    const auto plain = plain_decimal(text, locale, sign);
    if (!plain || (box != MoneyBox::rate && finer_than_cent(*plain)))
        return std::nullopt;
    const auto amount = Money::parse_plain(*plain);
    if (amount && box != MoneyBox::amount && *amount < Money())
        return std::nullopt;
    return amount;
}

QString money_beyond(QStringView text, const QLocale& locale, MoneyBox box, QStringView sign)
{
    const auto plain = plain_decimal(text, locale, sign);
    if (!plain || !Money::parse_plain(*plain))
        return {};
    if (box != MoneyBox::rate && finer_than_cent(*plain))
        return QStringLiteral("an amount with at most two decimals");
    if (box != MoneyBox::amount && *Money::parse_plain(*plain) < Money())
        return box == MoneyBox::rate ? QStringLiteral("a percentage of 0 or more") : QStringLiteral("an amount of 0 or more");
    return {};
}

namespace {

// The whole part of a typed whole number as a plain integer ("-12"), or
// nullopt when the text is no whole number; its size is not looked at.
std::optional<QString> whole_digits(QStringView text, const QLocale& locale)
{
    const auto plain = plain_decimal(text, locale);
    if (!plain)
        return std::nullopt;
    const qsizetype point = plain->indexOf(QLatin1Char('.'));
    const QStringView fraction = point < 0 ? QStringView() : QStringView(*plain).sliced(point + 1);
    if (fraction.count(QLatin1Char('0')) != fraction.size())
        return std::nullopt;
    QString whole = point < 0 ? *plain : plain->first(point);
    // ".0" is nought, as it is as an amount.
    if (whole.isEmpty() || whole == QLatin1String("-"))
        whole += QLatin1Char('0');
    return whole;
}

}

std::optional<qint64> typed_whole_number(QStringView text, const QLocale& locale, qint64 least, qint64 most)
{
    const auto whole = whole_digits(text, locale);
    if (!whole)
        return std::nullopt;
    bool ok = false;
    const qint64 n = whole->toLongLong(&ok);
    if (!ok || n < least || n > most)
        return std::nullopt;
    return n;
}

QString whole_number_beyond(QStringView text, const QLocale& locale, qint64 least, qint64 most)
{
    // Digits past what 64 bits hold are beyond any range too.
    if (!whole_digits(text, locale) || typed_whole_number(text, locale, least, most))
        return {};
    return QStringLiteral("from %1 to %2").arg(locale.toString(least), locale.toString(most));
}

std::optional<QString> typed_item_number(QStringView text)
{
    const QStringView digits = text.trimmed();
    if (digits.size() > item_number_digits)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return digits.toString();
}

}
