/*
 * Converts settings text to and from dates, numbers, colours and twip lengths, and uses these
 * forms to read and write the main window's geometry and the grids' column widths through
 * SettingsStore. Dates are tried in the fixed ISO forms first, then in the locale's short and long
 * patterns, which loosen relaxes. Numbers are tried in the C locale first, then in the given
 * locale. Stored lengths pass through twips_in_range, so a damaged value becomes nullopt. Lengths
 * being saved are clamped and rounded instead.
 */
#include "core/setting_values.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace gavelry::core {

namespace {

constexpr double twips_per_inch = 1440.0;
// The widest length a window or column can take (Qt's 16777215 pixels at
// 96 DPI); a stored length beyond it is a damaged value.
constexpr double max_twips = 16777215.0 * 15;

std::optional<double> twips_in_range(std::optional<double> twips)
{
    // Written as a negated <= so that NaN, for which every comparison is false, is also rejected.
    if (twips && !(std::fabs(*twips) <= max_twips))
        return std::nullopt;
    return twips;
}

// Without a usable DPI the old program's 96 applies.
double usable_dpi(double logical_dpi)
{
    // A zero, negative or NaN DPI all fail the test and fall back to 96.
    return logical_dpi > 0 ? logical_dpi : 96.0;
}

QString number_text(double value)
{
    // Fifteen significant digits print whole twips as plain integers (11445 gives "11445") and
    // keep fractions such as 1440.5, with no exponent for any length up to max_twips.
    return QString::number(value, 'g', 15);
}

// A locale pattern that also takes one-digit days, months and hours, with the
// year as four or as two digits.
QString loosen(const QString& pattern, bool four_digit_year)
{
    // Walks the pattern in runs of one repeated letter. A run of exactly two d, M, H or h becomes
    // one letter, which also accepts two digits. Every y run becomes yyyy or yy. Text between
    // single quotes is copied unchanged. Example: "dd/MM/yyyy" with false gives "d/M/yy". A run of
    // three or more, such as "ddd", is kept.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            ++i;
            continue;
        }
        qsizetype n = 1;
        while (i + n < pattern.size() && pattern[i + n] == c)
            ++n;
        QString run(n, c);
        if (!quoted) {
            if (n == 2 && (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('H') || c == QLatin1Char('h')))
                run = QString(c);
            else if (c == QLatin1Char('y'))
                run = four_digit_year ? QStringLiteral("yyyy") : QStringLiteral("yy");
        }
        out += run;
        i += n;
    }
    return out;
}

std::optional<QDateTime> parse_regional(const QString& text, const QLocale& locale)
{
    const std::array<QString, 2> dates = {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)};
    // The fixed H:mm and h:mm AP forms come before the locale's own short time format, and the
    // empty suffix lets a date without a time match.
    const std::array<QString, 6> times = {
        QString(),
        QStringLiteral(" H:mm:ss"),
        QStringLiteral(" H:mm"),
        QStringLiteral(" h:mm:ss AP"),
        QStringLiteral(" h:mm AP"),
        QLatin1Char(' ') + loosen(locale.timeFormat(QLocale::ShortFormat), true),
    };
    for (const QString& date : dates) {
        // The four-digit year is tried first; the first pattern that yields a valid date-time
        // wins.
        for (const bool four_digit_year : {true, false}) {
            const QString date_pattern = loosen(date, four_digit_year);
            for (const QString& time : times) {
                QDateTime value = locale.toDateTime(text, date_pattern + time);
                if (!value.isValid())
                    continue;
                // Two-digit years as the old date rules read them: 00..29 are 2000..2029.
                if (!four_digit_year && value.date().year() < 1930)
                    value = value.addYears(100);
                return value;
            }
        }
    }
    return std::nullopt;
}

}

QString setting_date_time_text(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString setting_date_text(const QDate& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDateTime> parse_setting_date_time(QStringView text, const QLocale& locale)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return std::nullopt;
    // In order: space-separated with seconds, 'T'-separated, without seconds, then a date alone at
    // midnight; the locale's forms are tried only after all four fail.
    for (const char* iso : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd'T'HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime value = QDateTime::fromString(t, QLatin1String(iso));
        if (value.isValid())
            return value;
    }
    return parse_regional(t, locale);
}

std::optional<QDate> parse_setting_date(QStringView text, const QLocale& locale)
{
    const auto value = parse_setting_date_time(text, locale);
    if (!value)
        return std::nullopt;
    return value->date();
}

std::optional<double> parse_setting_number(QStringView text, const QLocale& locale)
{
    const QStringView t = text.trimmed();
    bool ok = false;
    // The C locale is tried first, so "1440.5" as written by number_text reads the same under a
    // locale whose decimal mark is a comma. The locale form, such as "1440,5", is the fallback.
    double value = QLocale::c().toDouble(t, &ok);
    if (!ok)
        value = locale.toDouble(t, &ok);
    // Infinity and NaN parse but are refused here.
    if (!ok || !qIsFinite(value))
        return std::nullopt;
    return value;
}

QString colour_setting_text(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    // Red 255, green 128, blue 0 gives 255 + 32768 = 33023.
    return QString::number(qint64(rgb.red()) + 256 * qint64(rgb.green()) + 65536 * qint64(rgb.blue()));
}

std::optional<QColor> colour_from_setting(QStringView text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    // Negative numbers and any value above 24 bits are refused, so the caller keeps its designed
    // colour.
    if (!ok || value < 0 || value > 0xFFFFFF)
        return std::nullopt;
    // The low byte is red: 33023 unpacks to red 255, green 128, blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

double pixels_to_twips(double pixels, double logical_dpi)
{
    // 100 pixels at 96 DPI give 1500 twips.
    return pixels * twips_per_inch / usable_dpi(logical_dpi);
}

int twips_to_pixels(double twips, double logical_dpi)
{
    // 11445 twips at 96 DPI give 763 pixels; at 144 DPI they give 1144.5, which qRound makes 1145.
    const double pixels = twips * usable_dpi(logical_dpi) / twips_per_inch;
    if (std::isnan(pixels))
        return 0;
    constexpr double max_pixels = 16777215.0;
    return qRound(std::clamp(pixels, -max_pixels, max_pixels));
}

WindowGeometry read_window_geometry(const SettingsStore& settings, const QLocale& locale)
{
    WindowGeometry g;
    // An absent key reads as its fixed default text ("11445", "9000", "0"), so nullopt comes only
    // from stored text that is no number or is out of range.
    g.width = twips_in_range(parse_setting_number(settings.get(setting::screen_width), locale));
    g.height = twips_in_range(parse_setting_number(settings.get(setting::screen_height), locale));
    g.left = twips_in_range(parse_setting_number(settings.get(setting::screen_left), locale));
    g.top = twips_in_range(parse_setting_number(settings.get(setting::screen_top), locale));
    return g;
}

void save_window_geometry(SettingsStore& settings, double width, double height, double left, double top)
{
    // Clamped to max_twips and rounded, so a stored length is a whole number of twips that reads
    // back through twips_in_range.
    const auto whole = [](double twips) { return number_text(std::round(std::clamp(twips, -max_twips, max_twips))); };
    // 11400 or less is stored as "11445", so 11401.6 is stored as "11402".
    settings.set(setting::screen_width, width > 11400 ? whole(width) : QStringLiteral("11445"));
    settings.set(setting::screen_height, height > 8800 ? whole(height) : QStringLiteral("9000"));
    settings.set(setting::screen_left, left < 0 ? QStringLiteral("0") : whole(left));
    settings.set(setting::screen_top, top < 0 ? QStringLiteral("0") : whole(top));
}

QString grid_section_name(GridSection grid)
{
    return grid == GridSection::Seller ? QStringLiteral("Sellergrid") : QStringLiteral("Buyergrid");
}

std::optional<double> grid_column_width(const SettingsStore& settings, GridSection grid, int column, const QLocale& locale)
{
    // The key is the column index as text. An absent or empty value gives nullopt; no default
    // applies.
    const QString text = settings.get(grid_section_name(grid), QString::number(column));
    if (text.isEmpty())
        return std::nullopt;
    return twips_in_range(parse_setting_number(text, locale));
}

void set_grid_column_width(SettingsStore& settings, GridSection grid, int column, double twips)
{
    // Stored without rounding, so 1440.5 is kept as "1440.5".
    settings.set(grid_section_name(grid), QString::number(column), number_text(twips));
}

}
