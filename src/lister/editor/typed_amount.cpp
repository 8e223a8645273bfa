/*
 * Reads amounts and quantities typed in the user's locale form, or as plain decimals, and writes
 * Money back as the plain decimal a request carries. Locale text is rewritten as plain digits with
 * a point before Money::parse_plain reads it. The plain form is tried only when the locale form
 * fails.
 */
#include "lister/editor/typed_amount.h"

#include <QRegularExpression>

namespace gavelry::lister {

namespace {

// The locale's form as plain digits with a point; nullopt when the text is
// not in that form. Group marks count only between groups of three.
std::optional<QString> from_locale_form(const QString& text, const QLocale& locale)
{
    const QString point = QRegularExpression::escape(locale.decimalPoint());
    QString group = locale.groupSeparator();
    QString grouped;
    // A group mark that is not blank and differs from the decimal point is matched as itself. Any
    // other non-empty mark, whether blank or equal to the point, is matched as a plain, no-break
    // or narrow no-break space.
    if (!group.trimmed().isEmpty() && group != locale.decimalPoint())
        grouped = QStringLiteral("\\d{1,3}(?:%1\\d{3})+|").arg(QRegularExpression::escape(group));
    // A group mark that is a blank of some kind is typed as a plain blank too.
    else if (!group.isEmpty())
        grouped = QStringLiteral("\\d{1,3}(?:[ \\x{00A0}\\x{202F}]\\d{3})+|");
    // Capture 1 is the sign, 2 the whole part and 3 the fraction; the whole part may be empty when
    // the point follows at once. With "," as point and "." as group, "-1.234,5" gives "-", "1.234"
    // and "5".
    const QRegularExpression form(QStringLiteral("^(-?)(%1\\d+|(?=%2))(?:%2(\\d+))?$").arg(grouped, point));
    const auto m = form.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    QString whole = m.captured(2);
    // Group marks are dropped, so "1.234" becomes "1234". An empty whole part, as in ",5", becomes
    // "0", which gives "0.5".
    whole.remove(QRegularExpression(QStringLiteral("\\D")));
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString plain = m.captured(1) + whole;
    if (!m.captured(3).isEmpty())
        plain += QLatin1Char('.') + m.captured(3);
    return plain;
}

}

std::optional<core::Money> typed_amount(const QString& text, const QLocale& locale)
{
    QString t = text;
    const QString symbol = locale.currencySymbol();
    if (!symbol.isEmpty())
        t.remove(symbol);
    t = t.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The locale form comes first. Where the point is ",", the text "1.234" reads as 1234, while
    // "1.5" fails that form and falls to the plain form as 1.5.
    if (const auto plain = from_locale_form(t, locale))
        return core::Money::parse_plain(*plain);
    static const QRegularExpression plain_form(QStringLiteral("^-?(\\d+(\\.\\d+)?|\\.\\d+)$"));
    if (plain_form.match(t).hasMatch())
        return core::Money::parse_plain(t);
    return std::nullopt;
}

std::optional<qint64> typed_quantity(const QString& text, const QLocale& locale)
{
    const auto amount = typed_amount(text, locale);
    // Units that are not a multiple of Money::scale leave a fraction, so an amount such as 2.5 is
    // refused.
    if (!amount || amount->units() % core::Money::scale != 0)
        return std::nullopt;
    const qint64 whole = amount->units() / core::Money::scale;
    if (whole < 1 || whole > 2147483647)
        return std::nullopt;
    return whole;
}

QString request_decimal(core::Money amount)
{
    const qint64 units = amount.units();
    // The magnitude is taken without negating units directly, which would overflow for the
    // smallest qint64.
    const quint64 a = units < 0 ? quint64(-(units + 1)) + 1 : quint64(units);
    // The fraction is padded to four digits, then trailing zeros are cut down to no fewer than
    // two: "5000" becomes "50", and "1250" becomes "125".
    QString fraction = QStringLiteral("%1").arg(a % quint64(core::Money::scale), 4, 10, QLatin1Char('0'));
    while (fraction.size() > 2 && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    return (units < 0 ? QStringLiteral("-") : QString()) + QString::number(a / quint64(core::Money::scale)) + QLatin1Char('.') +
           fraction;
}

}
