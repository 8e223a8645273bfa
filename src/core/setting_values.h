#pragma once

#include "core/settings_store.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The forms of the values kept in the settings: dates, numbers, colours and
// lengths in twips (the old program's unit: 1440 to the inch).
namespace gavelry::core {

// "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DD", whatever the locale.
QString setting_date_time_text(const QDateTime& value);
QString setting_date_text(const QDate& value);
// That form first (with or without seconds or time), then the locale's short
// and long forms, with or without a time; two-digit years fall in 1930..2029.
std::optional<QDateTime> parse_setting_date_time(QStringView text, const QLocale& locale);
std::optional<QDate> parse_setting_date(QStringView text, const QLocale& locale);

// Plain digits with '.' first (what the program writes), then the locale's form.
std::optional<double> parse_setting_number(QStringView text, const QLocale& locale);

// A colour as the old program kept it: red + 256 * green + 65536 * blue, in decimal.
QString colour_setting_text(const QColor& colour);
// Empty, not a number, or a system colour (high bit set): nullopt, the control
// keeps its designed colour.
std::optional<QColor> colour_from_setting(QStringView text);

// Twips and pixels at the screen's logical DPI (15 twips a pixel at 96 DPI).
double pixels_to_twips(double pixels, double logical_dpi);
int twips_to_pixels(double twips, double logical_dpi);

// The main window's place and size in twips; a value that was stored but is no
// number is nullopt, and that dimension stays as designed.
struct WindowGeometry {
    std::optional<double> width, height, left, top;
};
WindowGeometry read_window_geometry(const SettingsStore& settings, const QLocale& locale);
// Saved at exit: a window 11400 twips wide or narrower is stored as "11445", one
// 8800 high or lower as "9000", and an edge off the screen's top or left as "0".
void save_window_geometry(SettingsStore& settings, double width, double height, double left, double top);

// Column widths of the two grids in twips, keyed by column index ("0", "1", ...).
enum class GridSection { Seller, Buyer };
QString grid_section_name(GridSection grid); // "Sellergrid" / "Buyergrid"
// nullopt when nothing usable is stored: the column keeps its width.
std::optional<double> grid_column_width(const SettingsStore& settings, GridSection grid, int column, const QLocale& locale);
void set_grid_column_width(SettingsStore& settings, GridSection grid, int column, double twips);

}
