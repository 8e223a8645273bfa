/*
 * Pins the date helpers: reading stored date text into a QDateTime, formatting and reading short
 * dates per locale, building panel text, and carrying the times of day through a date edit. Stored
 * values are read in ISO form with a space or a T separator, or as a date alone; a null value, an
 * empty string or regional day/month/year text gives no value. Short dates follow the locale's
 * order and separator and read back to the same date.
 */
#include "views/record_dates.h"

#include <gtest/gtest.h>

using namespace gavelry::views;

TEST(RecordDates, ReadsTheStoredForms)
{
    EXPECT_EQ(stored_datetime(QStringLiteral("2007-05-24 21:07:09")), QDateTime(QDate(2007, 5, 24), QTime(21, 7, 9)));
    EXPECT_EQ(stored_datetime(QStringLiteral("2007-05-24T21:07:09")), QDateTime(QDate(2007, 5, 24), QTime(21, 7, 9)));
    // A date alone reads as midnight.
    EXPECT_EQ(stored_datetime(QStringLiteral("2007-05-24")), QDateTime(QDate(2007, 5, 24), QTime(0, 0)));
    EXPECT_FALSE(stored_datetime(QVariant()).has_value());
    EXPECT_FALSE(stored_datetime(QStringLiteral("")).has_value());
    // Stored values are read only in ISO order; the regional form is refused.
    EXPECT_FALSE(stored_datetime(QStringLiteral("24/05/2007")).has_value());
}

TEST(RecordDates, EditorOrderAndShortDatesFollowTheRegion)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    // day_first follows the locale's date order: month first in the US, day first in the UK.
    EXPECT_FALSE(day_first(us));
    EXPECT_TRUE(day_first(gb));
    // The editor format gives four-digit years and two-digit days and months in the locale's order
    // and separator: 24/05/2007, 05/24/2007, 24.05.2007.
    EXPECT_EQ(QDate(2007, 5, 24).toString(date_editor_format(gb)), QStringLiteral("24/05/2007"));
    EXPECT_EQ(QDate(2007, 5, 24).toString(date_editor_format(us)), QStringLiteral("05/24/2007"));
    const QLocale de(QLocale::German, QLocale::Germany);
    EXPECT_EQ(QDate(2007, 5, 24).toString(date_editor_format(de)), QStringLiteral("24.05.2007"));

    // Round trip: both the locale's short text and the editor text read back as the same date.
    for (const QLocale& l : {us, gb, de}) {
        const QDate d(2007, 5, 24);
        EXPECT_EQ(read_short_date(short_date_text(d, l), l), d) << l.name().toStdString();
        EXPECT_EQ(read_short_date(d.toString(date_editor_format(l)), l), d) << l.name().toStdString();
    }
    // ISO text is accepted as well as the regional form.
    EXPECT_EQ(read_short_date(QStringLiteral("2007-05-24"), gb), QDate(2007, 5, 24));
    EXPECT_FALSE(read_short_date(QStringLiteral("soon"), gb).has_value());
    EXPECT_FALSE(read_short_date(QStringLiteral(""), gb).has_value());
}

TEST(RecordDates, PanelShowsTheTimeOnlyWhenThereIsOne)
{
    const QLocale gb(QLocale::English, QLocale::UnitedKingdom);
    // The time is printed only when the stored text has one; null gives an empty string.
    EXPECT_EQ(panel_text(QStringLiteral("2007-05-24 21:07:09"), gb), QStringLiteral("24/05/2007 21:07:09"));
    EXPECT_EQ(panel_text(QStringLiteral("2007-05-24"), gb), QStringLiteral("24/05/2007"));
    EXPECT_EQ(panel_text(QVariant(), gb), QString());
}

TEST(RecordDates, DateEditKeepsTheTimesOfDay)
{
    const QVariant start = QStringLiteral("2007-05-17 08:15:42");
    // The editors hold dates and times apart; only the dates are changed here, so the stored times
    // 08:15:42 and 21:07:09 survive.
    DateEditorValues editors = date_editor_values(start, QStringLiteral("2007-05-24 21:07:09"));
    editors.end_date = QDate(2007, 5, 31);
    editors.start_date = QDate(2007, 5, 20);
    const EditedDates d = dates_after_edit(start, editors);
    EXPECT_EQ(d.end, QDateTime(QDate(2007, 5, 31), QTime(21, 7, 9)));
    EXPECT_EQ(d.start, QDateTime(QDate(2007, 5, 20), QTime(8, 15, 42)));

    // A changed end time is taken; a start that had no date starts at midnight.
    editors.end_time = QTime(6, 30);
    const EditedDates e = dates_after_edit(QVariant(), editors);
    EXPECT_EQ(e.end, QDateTime(QDate(2007, 5, 31), QTime(6, 30)));
    EXPECT_EQ(e.start, QDateTime(QDate(2007, 5, 20), QTime(0, 0)));

    // Blank editors leave their fields alone.
    const EditedDates none = dates_after_edit(start, date_editor_values(QVariant(), QVariant()));
    EXPECT_FALSE(none.start.has_value());
    EXPECT_FALSE(none.end.has_value());
}
