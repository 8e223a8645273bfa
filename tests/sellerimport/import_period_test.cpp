/*
 * Checks ImportPeriod::import_now and the ImportDaysForm dialog. For each option (ending or
 * starting date) and period text, the tests check three things: the start put in from_date_string,
 * the import_by_end_date flag, and which settings key, if any, now holds the start. The fixture
 * presets from_date_string to "previous", so a case that leaves the start alone can be seen. Later
 * tests cover a start read from settings, a stored value that is no date, keys kept per account,
 * and the dialog's default state and its Import Now button.
 */
#include "qstring_printer.h"
#include "core/setting_values.h"
#include "sellerimport/import_period.h"
#include "sellerimport/widgets/import_days_frm.h"
#include "support/temp_book.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace gavelry;
using sellerimport::ImportFrom;

namespace {

class ImportPeriodTest : public ::testing::Test {
protected:
    ImportPeriodTest()
    {
        ctx().selection.userid = QStringLiteral("alice");
        // Rows whose days is -1 expect this value still in place.
        ctx().from_date_string = QStringLiteral("previous");
        // Preset false, so the Ending cases show import_now setting the flag.
        ctx().import_by_end_date = false;
    }
    core::AppContext& ctx() { return book.context(); }
    QDateTime now() const { return book.clock.now(); }
    // Starts are written in setting_date_time_text's format, so expectations go through the same
    // function and match to the second.
    QString days_ago(int days) const { return core::setting_date_time_text(now().addDays(-days)); }
    QString stored(const core::SettingKey& key, const QString& userid = QStringLiteral("alice"))
    {
        // "<absent>" tells a key never written from one written empty.
        return book.settings.contains(key, userid) ? book.settings.get(key, userid) : QStringLiteral("<absent>");
    }

    test::TempBook book;
};

struct PeriodCase {
    const char* name;
    ImportFrom option;
    const char* period;
    int days;  // -1: from_date_string stays as it was
    // Whether the start must end up stored under the option's key.
    bool saved;
};

class PeriodTable : public ImportPeriodTest, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(PeriodTable, SetsTheStartAndStoresItUnderTheOptionsKeyOnly)
{
    const PeriodCase& c = GetParam();
    // Ending reads and writes sellerlist_endtime; Starting uses sellerlist_starttime.
    const bool by_end = c.option == ImportFrom::Ending;
    sellerimport::ImportPeriod(ctx()).import_now(c.option, QString::fromLatin1(c.period));

    EXPECT_EQ(ctx().import_by_end_date, by_end);
    EXPECT_FALSE(ctx().import_cancelled);
    const QString expected = c.days < 0 ? QStringLiteral("previous") : days_ago(c.days);
    EXPECT_EQ(ctx().from_date_string, expected);
    const auto& chosen = by_end ? core::setting::sellerlist_endtime : core::setting::sellerlist_starttime;
    const auto& other = by_end ? core::setting::sellerlist_starttime : core::setting::sellerlist_endtime;
    // In every case the other option's key must stay unwritten.
    EXPECT_EQ(stored(chosen), c.saved ? expected : QStringLiteral("<absent>"));
    EXPECT_EQ(stored(other), QStringLiteral("<absent>"));
}

// With nothing stored, "Since Last Update" goes back 28 days and stores nothing. The listed
// periods store their start, and "Last 21 Days" is accepted though it is not in the list. Text
// matching is exact, so lower-case words or an unknown period leave the start as it was and store
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Periods, PeriodTable,
    ::testing::Values(PeriodCase{"EndingSinceLastUpdateWithNothingStored", ImportFrom::Ending, "Since Last Update", 28, false},
                      PeriodCase{"StartingSinceLastUpdateWithNothingStored", ImportFrom::Starting, "Since Last Update", 28, false},
                      PeriodCase{"EndingLastDay", ImportFrom::Ending, "Last Day", 1, true},
                      PeriodCase{"StartingLast2Days", ImportFrom::Starting, "Last 2 Days", 2, true},
                      PeriodCase{"StartingLast7Days", ImportFrom::Starting, "Last 7 Days", 7, true},
                      PeriodCase{"EndingLast14Days", ImportFrom::Ending, "Last 14 Days", 14, true},
                      PeriodCase{"TypedLast21Days", ImportFrom::Ending, "Last 21 Days", 21, true},
                      PeriodCase{"EndingLast30Days", ImportFrom::Ending, "Last 30 Days", 30, true},
                      PeriodCase{"OtherLetterCase", ImportFrom::Starting, "since last update", -1, false},
                      PeriodCase{"UnknownText", ImportFrom::Ending, "Last 3 Days", -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ImportPeriodTest, SinceLastUpdateReadsTheStoredStartAndWritesNothing)
{
    const QDateTime last(QDate(2026, 12, 1), QTime(8, 30, 15));
    book.settings.set_date_time(core::setting::sellerlist_endtime, last, QStringLiteral("alice"));
    sellerimport::ImportPeriod(ctx()).import_now(ImportFrom::Ending, QStringLiteral("Since Last Update"));
    // The stored value becomes the start as it is, and the key keeps that value.
    EXPECT_EQ(ctx().from_date_string, QStringLiteral("2026-12-01 08:30:15"));
    EXPECT_EQ(stored(core::setting::sellerlist_endtime), QStringLiteral("2026-12-01 08:30:15"));
}

TEST_F(ImportPeriodTest, AStoredStartThatIsNoDateGoesBack28Days)
{
    // A stored value that is no date is treated as nothing stored, so the start goes back 28 days.
    book.settings.set(core::setting::sellerlist_starttime, QStringLiteral("garbage"), QStringLiteral("alice"));
    sellerimport::ImportPeriod(ctx()).import_now(ImportFrom::Starting, QStringLiteral("Since Last Update"));
    EXPECT_EQ(ctx().from_date_string, days_ago(28));
}

TEST_F(ImportPeriodTest, KeysArePerAccount)
{
    // Only alice's key is written; bob's value stays as it was.
    book.settings.set(core::setting::sellerlist_endtime, QStringLiteral("2026-11-01 00:00:00"), QStringLiteral("bob"));
    sellerimport::ImportPeriod(ctx()).import_now(ImportFrom::Ending, QStringLiteral("Last 30 Days"));
    EXPECT_EQ(stored(core::setting::sellerlist_endtime), days_ago(30));
    EXPECT_EQ(stored(core::setting::sellerlist_endtime, QStringLiteral("bob")), QStringLiteral("2026-11-01 00:00:00"));
}

// The dialog itself: each way of leaving it.
class ImportDaysFormTest : public ImportPeriodTest {
protected:
    template <typename T>
    T* w(const char* name)
    {
        // Looks the child up by object name; the type given must match the widget's type or the
        // lookup finds nothing.
        T* found = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Built on the fixture's ctx, so what the dialog does shows up in ctx and in the book's
    // settings.
    sellerimport::ImportDaysForm form{ctx()};
};

TEST_F(ImportDaysFormTest, OpensOnEndingDateSinceLastUpdateWithTheSixPeriods)
{
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Seller Import Auctions"));
    // The dialog opens with opt_1 checked, the ending-date option.
    EXPECT_TRUE(w<QRadioButton>("import_from_opt_1")->isChecked());
    EXPECT_FALSE(w<QRadioButton>("import_from_opt_0")->isChecked());
    auto* list = w<QComboBox>("days_completed_lst");
    EXPECT_EQ(list->currentText(), QStringLiteral("Since Last Update"));
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    EXPECT_EQ(entries, (QStringList{"Since Last Update", "Last Day", "Last 2 Days", "Last 7 Days", "Last 14 Days",
                                    "Last 30 Days"}));
}

TEST_F(ImportDaysFormTest, ImportNowAppliesTheChosenOptionAndPeriod)
{
    // Preset true, so the test sees Import Now clear it.
    ctx().import_cancelled = true;
    // Shown so the simulated clicks and keys reach the widgets.
    form.show();
    QTest::mouseClick(w<QRadioButton>("import_from_opt_0"), Qt::LeftButton);
    auto* list = w<QComboBox>("days_completed_lst");
    // Selecting all first makes the typed text replace "Since Last Update" instead of being added
    // to it.
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), QStringLiteral("Last 21 Days"));
    QTest::mouseClick(w<QPushButton>("import_now_btn"), Qt::LeftButton);

    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(ctx().import_cancelled);
    // opt_0 was clicked, so the starting date applies: the flag is false and the start is stored
    // under sellerlist_starttime.
    EXPECT_FALSE(ctx().import_by_end_date);
    EXPECT_EQ(ctx().from_date_string, days_ago(21));
    EXPECT_EQ(stored(core::setting::sellerlist_starttime), days_ago(21));
}

}
