/*
 * Reads numbers from the start of free text and measures time gaps and rounding the same way
 * everywhere. Both readers first drop blanks through compact, so "1 2.5" reads as 12.5. They then
 * scan one character at a time and stop at the first character that cannot extend the number.
 */
#include "core/legacy_numbers.h"

#include <cmath>
#include <limits>

namespace gavelry::core {

namespace {

// Only space, tab, CR and LF are dropped. Other whitespace, such as a non-breaking space, stays
// and ends the number there.
QString compact(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            out.append(c);
    return out;
}

}

double leading_number(QStringView text)
{
    const QString t = compact(text);
    qsizetype i = 0;
    QString number;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        number.append(t[i++]);
    bool digits = false;
    while (i < t.size() && t[i].isDigit()) {
        number.append(t[i++]);
        digits = true;
    }
    // A point with no digit on either side ("." or "-.") leaves digits false, so the result is 0.
    // "5." has a digit and reads 5.
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        number.append(t[i++]);
        while (i < t.size() && t[i].isDigit()) {
            number.append(t[i++]);
            digits = true;
        }
    }
    if (!digits)
        return 0.0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E') || t[i] == QLatin1Char('d') || t[i] == QLatin1Char('D'))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < t.size() && (t[j] == QLatin1Char('-') || t[j] == QLatin1Char('+')))
            exponent.append(t[j++]);
        bool exp_digits = false;
        while (j < t.size() && t[j].isDigit()) {
            exponent.append(t[j++]);
            exp_digits = true;
        }
        if (exp_digits)
            number += exponent;
    }
    bool ok = false;
    const double v = number.toDouble(&ok);
    return ok ? v : 0.0;
}

qint64 leading_integer(QStringView text)
{
    const QString t = compact(text);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    qint64 value = 0;
    while (i < t.size() && t[i].isDigit()) {
        const int d = t[i++].digitValue();
        // This stops before value * 10 + d would pass the qint64 maximum, keeping the digits read
        // so far: twenty 9s give eighteen 9s.
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            break;
        value = value * 10 + d;
    }
    // Only '-' negates; the result therefore never goes below minus the qint64 maximum.
    return negative ? -value : value;
}

qint64 minutes_between(const QDateTime& a, const QDateTime& b)
{
    // Seconds and milliseconds are cut before subtracting: 10:00:59 to 10:01:00 is 1 minute, and
    // 10:00:00 to 10:00:59 is 0.
    auto to_minute = [](const QDateTime& t) {
        QDateTime m = t;
        m.setTime(QTime(t.time().hour(), t.time().minute()));
        return m;
    };
    return to_minute(a).secsTo(to_minute(b)) / 60;
}

qint64 days_between(const QDateTime& a, const QDateTime& b)
{
    return a.date().daysTo(b.date());
}

qint64 round_half_even(double value)
{
    // std::nearbyint follows the current rounding mode. Under the default (nearest, ties to even)
    // 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(value));
}

}
