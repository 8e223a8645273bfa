#include "platform/report/value_format.h"

#include "core/legacy_numbers.h"

#include <QDate>
#include <QDateTime>
#include <QStringBuilder>

namespace gavelry::report {

using core::Money;

std::optional<Money> as_money(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return std::nullopt;
}

QVariant date_value(const QVariant& stored)
{
    if (stored.metaType().id() != QMetaType::QString)
        return stored;
    const QString s = stored.toString().trimmed();
    if (s.size() == 10) {
        const QDate d = QDate::fromString(s, Qt::ISODate);
        return d.isValid() ? QVariant(d) : stored;
    }
    QDateTime dt = QDateTime::fromString(QString(s).replace(u' ', u'T'), Qt::ISODate);
    if (!dt.isValid())
        return stored;
    if (dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

namespace {

bool is_number(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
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
    if (auto m = Money::parse_plain(v.toString()))
        return m;
    return std::nullopt;
}

}

QString format_value(const QVariant& value, const QString& format, const QLocale& locale)
{
    if (value.isNull() || !value.isValid())
        return {};
    const QString f = format.trimmed();
    if (f.compare(QLatin1String("currency"), Qt::CaseInsensitive) == 0) {
        if (auto m = money_of(value))
            return m->to_currency_string(locale);
    } else if (f == QLatin1String("$#,##0.00") || f == QLatin1String("$###,##0.00")) {
        if (auto m = money_of(value)) {
            const bool negative = *m < Money();
            return QStringView(negative ? u"-$" : u"$") % (negative ? -*m : *m).to_number_string(locale);
        }
    } else if (f == QLatin1String("#,##0")) {
        if (auto m = as_money(value))
            return locale.toString(core::round_half_even(m->to_double()));
        if (is_number(value))
            return locale.toString(core::round_half_even(value.toDouble()));
    } else if (f.compare(QLatin1String("d-mmm-yy"), Qt::CaseInsensitive) == 0
               || f.compare(QLatin1String("d-mmm-yyyy"), Qt::CaseInsensitive) == 0) {
        if (auto d = as_date(value))
            return locale.toString(*d, f.size() == 8 ? QStringLiteral("d-MMM-yy") : QStringLiteral("d-MMM-yyyy"));
    }
    if (auto m = as_money(value))
        return m->to_plain();
    if (value.metaType().id() == QMetaType::QDate)
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    if (value.metaType().id() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(dt.time(), QStringLiteral("HH:mm:ss"));
    }
    if (value.metaType().id() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

std::optional<double> numeric_value(const QVariant& value)
{
    if (auto m = as_money(value))
        return m->to_double();
    if (is_number(value) && value.metaType().id() != QMetaType::Bool)
        return value.toDouble();
    return std::nullopt;
}

}
