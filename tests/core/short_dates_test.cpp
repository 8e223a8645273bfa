#include "core/short_dates.h"

#include <gtest/gtest.h>

using namespace gavelry::core;

// A date is read in the user's short form whether its year is typed in two
// digits or four (the form the page once proposed), never in another order;
// a date box then shows it in the short form, and keeps text that is no date.
TEST(ShortDates, ReadTheUsersFormWithEitherYear)
{
    const QLocale us(QLocale::English, QLocale::UnitedStates), gb(QLocale::English, QLocale::UnitedKingdom),
        de(QLocale::German, QLocale::Germany);
    struct Case {
        const QLocale& locale;
        const char* typed;
        QDate read;
        const char* shown; // by the date box once it is left
    };
    const Case cases[] = {
        {us, "11/13/26", QDate(2026, 11, 13), "11/13/26"},
        {us, "11/13/2026", QDate(2026, 11, 13), "11/13/26"},
        {us, "12/01/2026", QDate(2026, 12, 1), "12/1/26"},
        {us, "2/1/26", QDate(2026, 2, 1), "2/1/26"},
        {us, "13/11/2026", QDate(), "13/11/2026"},
        {gb, "13/11/2026", QDate(2026, 11, 13), "13/11/2026"},
        {gb, "13/11/26", QDate(2026, 11, 13), "13/11/2026"},
        {gb, "01/02/45", QDate(1945, 2, 1), "01/02/1945"},
        {gb, "31/02/2026", QDate(), "31/02/2026"},
        {gb, "1/3/26", QDate(2026, 3, 1), "01/03/2026"},
        {gb, "1/13/26", QDate(), "1/13/26"},
        {de, "1.3.2026", QDate(2026, 3, 1), "01.03.26"},
        {de, "13.11.26", QDate(2026, 11, 13), "13.11.26"},
        {de, "13.11.2026", QDate(2026, 11, 13), "13.11.26"},
        {de, " 2026-11-13 ", QDate(2026, 11, 13), "13.11.26"},
        {de, "", QDate(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString() + " " + c.typed);
        const auto read = read_short_date(QString::fromLatin1(c.typed), c.locale);
        EXPECT_EQ(read.value_or(QDate()), c.read);
        EXPECT_EQ(short_date_shown(QString::fromLatin1(c.typed), c.locale), QLatin1String(c.shown));
        if (read) {
            EXPECT_EQ(read_short_date(short_date_text(*read, c.locale), c.locale), read);
        }
    }
}
