/*
 * Tests the helpers that turn settings text into values and back. Dates are tried as ISO first and
 * then in the given locale's regional forms; numbers as plain digits and then by locale. Colours
 * are stored as decimal BGR integers, and lengths are converted between twips and pixels at a
 * given DPI. Window geometry and grid column widths are saved into and read from a SettingsStore.
 * Each test that stores values builds its own store in a temporary folder, so no stored value
 * carries over.
 */
#include "core/setting_values.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace gavelry::core;

namespace {

// expected holds std::nullopt when the text must be rejected.
struct DateCase {
    const char* name;
    QLocale locale;
    const char* text;
    std::optional<QDateTime> expected;
};

// Builds a local-time QDateTime; the time parts not given default to midnight.
QDateTime at(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

}

TEST(SettingDateText, IsoFirstThenTheRegionalForms)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    const QLocale es(QLocale::Spanish, QLocale::Spain);
    // ISO text parses under any locale, even the Dutch one. Two-digit years go to 1945 for "45"
    // and 2029 for "29". "5/24/2007" fails under the UK locale because 24 is no month when the day
    // comes first.
    const std::vector<DateCase> cases = {
        {"iso", nl, "2007-05-24 19:00:00", at(2007, 5, 24, 19)},
        {"iso_blanks_around", us, "  2007-05-24 19:00:00 ", at(2007, 5, 24, 19)},
        {"iso_t", gb, "2007-05-24T19:00:00", at(2007, 5, 24, 19)},
        {"iso_no_seconds", us, "2007-05-24 19:30", at(2007, 5, 24, 19, 30)},
        {"iso_date", es, "2007-05-24", at(2007, 5, 24)},
        {"us_full", us, "5/24/2007 7:00:05 PM", at(2007, 5, 24, 19, 0, 5)},
        {"us_short_two_digit_year", us, "5/24/07 7:00 PM", at(2007, 5, 24, 19)},
        {"us_date_only", us, "05/24/2007", at(2007, 5, 24)},
        {"us_month_first", us, "01/02/2007", at(2007, 1, 2)},
        {"gb_day_first", gb, "01/02/2007", at(2007, 2, 1)},
        {"gb_with_time", gb, "24/05/2007 19:00:00", at(2007, 5, 24, 19)},
        {"nl", nl, "24-5-2007 19:00", at(2007, 5, 24, 19)},
        {"es_two_digit_year", es, "24/5/07 9:05", at(2007, 5, 24, 9, 5)},
        {"two_digit_year_1900s", us, "1/2/45", at(1945, 1, 2)},
        {"two_digit_year_2029", us, "1/2/29", at(2029, 1, 2)},
        {"empty", us, "", std::nullopt},
        {"words", us, "yesterday", std::nullopt},
        {"us_text_in_gb", gb, "5/24/2007", std::nullopt},
    };
    for (const DateCase& c : cases)
        EXPECT_EQ(parse_setting_date_time(QString::fromUtf8(c.text), c.locale), c.expected) << c.name;

    EXPECT_EQ(setting_date_time_text(at(2007, 5, 4, 3, 2, 1)), "2007-05-04 03:02:01");
    EXPECT_EQ(setting_date_text(QDate(2007, 5, 4)), "2007-05-04");
    // The time part is parsed and dropped; only the date is kept.
    EXPECT_EQ(parse_setting_date(u"24/05/2007 23:59:59", gb), QDate(2007, 5, 24));
}

TEST(SettingNumbers, PlainDigitsFirstThenTheLocale)
{
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);
    EXPECT_EQ(parse_setting_number(u"11445", nl), 11445.0);
    EXPECT_EQ(parse_setting_number(u"1234.5", nl), 1234.5);
    // "1234.5" passes as plain digits even though the Dutch locale uses a comma for decimals.
    // "1234,5" fails the plain parse and then reads as 1234.5 through the locale.
    EXPECT_EQ(parse_setting_number(u"1234,5", nl), 1234.5);
    EXPECT_EQ(parse_setting_number(u"", nl), std::nullopt);
    EXPECT_EQ(parse_setting_number(u"wide", nl), std::nullopt);
    // Text that parses to infinity is rejected even in the C locale.
    EXPECT_EQ(parse_setting_number(u"inf", QLocale::c()), std::nullopt);
}

TEST(SettingColours, DecimalBgrText)
{
    // The stored value is r + g×256 + b×65536, so pure red gives 255 and pure blue 255×65536 =
    // 16711680. Grey 192 gives 192 + 49152 + 12582912 = 12632256.
    EXPECT_EQ(colour_setting_text(QColor(255, 0, 0)), "255");
    EXPECT_EQ(colour_setting_text(QColor(0, 0, 255)), "16711680");
    EXPECT_EQ(colour_setting_text(QColor(192, 192, 192)), "12632256");
    EXPECT_EQ(colour_setting_text(QColor(1, 2, 3)), QString::number(1 + 2 * 256 + 3 * 65536));

    EXPECT_EQ(colour_from_setting(u"16711680"), QColor(0, 0, 255));
    EXPECT_EQ(colour_from_setting(u" 255 "), QColor(255, 0, 0));
    EXPECT_EQ(colour_from_setting(colour_setting_text(QColor(12, 34, 56))), QColor(12, 34, 56));
    // Nothing stored, not a number, or a Windows system colour: keep the designed colour.
    EXPECT_EQ(colour_from_setting(u""), std::nullopt);
    EXPECT_EQ(colour_from_setting(u"blue"), std::nullopt);
    // A negative value and one far above the 24-bit range both give nullopt, so the caller keeps
    // its designed colour.
    EXPECT_EQ(colour_from_setting(u"-2147483643"), std::nullopt);
    EXPECT_EQ(colour_from_setting(u"2147483653"), std::nullopt);
}

TEST(Twips, FollowTheScreensLogicalDpi)
{
    // twips = pixels × 1440 / dpi. At 96 DPI that is 15 twips per pixel, so 763 px is 11445 twips;
    // at 144 DPI, 9000 twips is 900 px.
    EXPECT_DOUBLE_EQ(pixels_to_twips(763, 96), 11445);
    EXPECT_EQ(twips_to_pixels(11445, 96), 763);
    EXPECT_EQ(twips_to_pixels(9000, 96), 600);
    EXPECT_EQ(twips_to_pixels(9000, 144), 900);
    EXPECT_DOUBLE_EQ(pixels_to_twips(900, 144), 9000);
    EXPECT_EQ(twips_to_pixels(1440, 120), 120);
    // No usable DPI: the old 96.
    EXPECT_EQ(twips_to_pixels(1440, 0), 96);
    // Lengths no window can have stop at Qt's largest size instead of overflowing.
    EXPECT_EQ(twips_to_pixels(1e300, 96), 16777215);
    // Negative extremes stop at the negative of the same limit.
    EXPECT_EQ(twips_to_pixels(-1e300, 96), -16777215);
    // A NaN length becomes 0 pixels.
    EXPECT_EQ(twips_to_pixels(std::nan(""), 96), 0);
}

namespace {

struct GeometryCase {
    const char* name;
    double width, height, left, top;
    const char *stored_width, *stored_height, *stored_left, *stored_top;
};

}

TEST(WindowGeometrySettings, SavedWithTheShutdownRulesAndReadBack)
{
    // Widths below 11445 and heights below 9000 are raised to those minimums, and negative left or
    // top positions are stored as 0. Fractions are rounded to whole twips: 12000.4 becomes 12000,
    // 9000.6 becomes 9001, and 10.5 becomes 11.
    const std::vector<GeometryCase> cases = {
        {"normal", 15000, 9900, 150, 300, "15000", "9900", "150", "300"},
        {"at_the_minimum_sizes", 11400, 8800, 0, 0, "11445", "9000", "0", "0"},
        {"just_above", 11401, 8801, 1, 1, "11401", "8801", "1", "1"},
        {"small_and_off_screen", 3000, 2000, -450, -15, "11445", "9000", "0", "0"},
        {"fractional_twips", 12000.4, 9000.6, 10.5, 0, "12000", "9001", "11", "0"},
    };
    const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
    for (const GeometryCase& c : cases) {
        QTemporaryDir dir;
        SettingsStore settings(dir.path() + "/Gavelry.ini");
        save_window_geometry(settings, c.width, c.height, c.left, c.top);
        EXPECT_EQ(settings.get(setting::screen_width), c.stored_width) << c.name;
        EXPECT_EQ(settings.get(setting::screen_height), c.stored_height) << c.name;
        EXPECT_EQ(settings.get(setting::screen_left), c.stored_left) << c.name;
        EXPECT_EQ(settings.get(setting::screen_top), c.stored_top) << c.name;
        const WindowGeometry g = read_window_geometry(settings, locale);
        // The read-back under the Dutch locale must equal the stored text taken as a plain number.
        EXPECT_EQ(g.width, QString(c.stored_width).toDouble()) << c.name;
        EXPECT_EQ(g.top, QString(c.stored_top).toDouble()) << c.name;
    }
}

TEST(WindowGeometrySettings, FirstStartAndAValueThatIsNoNumber)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path() + "/Gavelry.ini");
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // An empty store yields the defaults 11445 × 9000 at 0,0. A height that is no number then
    // gives nullopt for height alone, and width keeps its default.
    WindowGeometry g = read_window_geometry(settings, locale);
    EXPECT_EQ(g.width, 11445);
    EXPECT_EQ(g.height, 9000);
    EXPECT_EQ(g.left, 0);
    EXPECT_EQ(g.top, 0);

    settings.set(setting::screen_height, "tall");
    g = read_window_geometry(settings, locale);
    EXPECT_EQ(g.height, std::nullopt);
    EXPECT_EQ(g.width, 11445);
}

TEST(WindowGeometrySettings, LengthsOutOfRangeKeepTheDesignedValue)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path() + "/Gavelry.ini");
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    // A stored length far outside any window size reads as nullopt, while a sane one in the same
    // store still reads. The grid section behaves the same way.
    settings.set(setting::screen_width, "1e300");
    settings.set(setting::screen_left, "-99999999999999999999");
    settings.set(setting::screen_top, "300");
    settings.set("Sellergrid", "0", "1e40");
    const WindowGeometry g = read_window_geometry(settings, locale);
    EXPECT_EQ(g.width, std::nullopt);
    EXPECT_EQ(g.left, std::nullopt);
    EXPECT_EQ(g.top, 300);
    EXPECT_EQ(grid_column_width(settings, GridSection::Seller, 0, locale), std::nullopt);

    // Saving does not keep such a value: 251658225 equals 16777215 × 15, the largest pixel size
    // expressed in twips at 96 DPI.
    save_window_geometry(settings, 1e300, 9000, 1e300, 0);
    EXPECT_EQ(settings.get(setting::screen_width), "251658225");
    EXPECT_EQ(settings.get(setting::screen_left), "251658225");
}

TEST(GridColumnWidths, OnlyStoredColumnsOfThatGridChange)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path() + "/Gavelry.ini");
    const QLocale locale(QLocale::Dutch, QLocale::Netherlands);
    // Widths are stored in their own section per grid ("Sellergrid"), keyed by column index,
    // written with a dot decimal.
    set_grid_column_width(settings, GridSection::Seller, 2, 1234.5);
    EXPECT_EQ(settings.get("Sellergrid", "2"), "1234.5");
    EXPECT_EQ(grid_column_width(settings, GridSection::Seller, 2, locale), 1234.5);
    EXPECT_EQ(grid_column_width(settings, GridSection::Seller, 1, locale), std::nullopt);
    EXPECT_EQ(grid_column_width(settings, GridSection::Buyer, 2, locale), std::nullopt);

    // What an older run wrote in the regional number form.
    settings.set("Buyergrid", "0", "1500,25");
    // The comma form is still accepted on reading through the locale, and an empty stored value
    // reads as nullopt.
    EXPECT_EQ(grid_column_width(settings, GridSection::Buyer, 0, locale), 1500.25);
    settings.set("Buyergrid", "1", "");
    EXPECT_EQ(grid_column_width(settings, GridSection::Buyer, 1, locale), std::nullopt);
}
