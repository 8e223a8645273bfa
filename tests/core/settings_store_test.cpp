/*
 * Tests SettingsStore against the table of setting keys. key_cases lists every key in
 * all_setting_keys exactly once, with its default and a sample value. A parameterized suite checks
 * each key's default while it is absent, and that a written value survives into a fresh store on
 * the same file, in the section the old program used. Further tests cover per-account sections for
 * userids that contain separators, and dates that are written in ISO form but still read from
 * regional text.
 */
#include "core/program_start.h"
#include "core/settings_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>

using namespace gavelry::core;

namespace {

// A fixed moment keeps the relative defaults deterministic; 28 days before it is 2007-04-26 10:00.
const QDateTime now(QDate(2007, 5, 24), QTime(10, 0, 0));

struct KeyCase {
    const char* name;
    const SettingKey* key;
    // The text a reader gets when the key is absent ("" also for the date keys,
    // whose defaults are dates, checked by `default_moment`).
    QString default_text;
    QDateTime default_moment;
    QString sample; // a value written and read back
};

// gtest calls this to print a parameter in failure messages, so the case name is shown instead of
// raw bytes.
void PrintTo(const KeyCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<KeyCase> key_cases()
{
    const QString folder = default_database_folder();
    // The backup date defaults to today at midnight. account_modtime defaults to 120 days before
    // now, and most of the other API times to 28 days before; keys whose default is not a date
    // leave default_moment empty.
    const QDateTime midnight(now.date(), QTime(0, 0));
    return {
        {"Database_Path", &setting::database_path, folder, {}, "/srv/books"},
        {"Database_Dbname", &setting::database_dbname, "/lv.mdb", {}, "/other.mdb"},
        {"Database_Backupevery", &setting::backupevery, "0", {}, "3"},
        {"Database_Backupdate", &setting::backupdate, "", midnight, "2007-05-20"},
        {"Database_lastupdatecheck", &setting::lastupdatecheck, "", {}, "2007-05-01"},
        {"Database_ClosedCleanly", &setting::closed_cleanly, "", {}, "2049:1837264:4272128:1797412345.123456789"},
        {"Screen_Width", &setting::screen_width, "11445", {}, "15000"},
        {"Screen_Height", &setting::screen_height, "9000", {}, "9900"},
        {"Screen_Left", &setting::screen_left, "0", {}, "150"},
        {"Screen_Top", &setting::screen_top, "0", {}, "300"},
        {"Screen_Evengrid", &setting::evengrid, "", {}, "16777215"},
        {"Screen_Oddgrid", &setting::oddgrid, "", {}, "12632256"},
        {"Screen_Listbar", &setting::listbar, "", {}, "255"},
        {"Logfile_LogFile", &setting::logfile, "", {}, "/tmp/log.txt"},
        {"API_account_modtime", &setting::account_modtime, "", now.addDays(-120), "2007-01-02 03:04:05"},
        {"API_sellertransaction_modtime", &setting::sellertransaction_modtime, "", now.addDays(-28), "2007-05-01 00:00:00"},
        {"API_sellerevents_modtime", &setting::sellerevents_modtime, "", now.addDays(-28), "2007-05-02 00:00:00"},
        {"API_sellerlist_starttime", &setting::sellerlist_starttime, "", now.addDays(-28), "2007-05-03 00:00:00"},
        {"API_sellerlist_endtime", &setting::sellerlist_endtime, "", now.addDays(-28), "2007-05-04 00:00:00"},
        {"API_bidderlist_starttime", &setting::bidderlist_starttime, "", {}, "2007-05-05 00:00:00"},
        {"API_ftp_allow_unencrypted", &setting::ftp_allow_unencrypted, "0", {}, "1"},
        {"FTP_CaFile", &setting::ftp_ca_file, "", {}, "/etc/ssl/test-ca.pem"},
        {"Update_Url", &setting::update_url, "", {}, "updates.example.net:2121"},
        {"Update_Login", &setting::update_login, "", {}, "updates@example.net"},
        {"Update_Password", &setting::update_password, "", {}, "updates@example.net"},
    };
}

// gtest builds a new fixture for each parameter, so every key starts with an empty file in its own
// folder.
class SettingKeys : public ::testing::TestWithParam<KeyCase> {
protected:
    QTemporaryDir dir;
    SettingsStore settings{dir.path() + "/Gavelry.ini"};
    const QLocale locale{QLocale::English, QLocale::UnitedStates};
    const QString userid = "seller_one";
};

}

TEST(SettingKeysTable, CoversEveryKeyOnce)
{
    std::set<const SettingKey*> listed;
    for (const SettingKey* key : all_setting_keys())
        EXPECT_TRUE(listed.insert(key).second) << key->key;
    std::set<const SettingKey*> tested;
    for (const KeyCase& c : key_cases())
        tested.insert(c.key);
    EXPECT_EQ(listed, tested);
}

TEST_P(SettingKeys, AbsentKeyGivesItsDefault)
{
    const KeyCase& c = GetParam();
    EXPECT_FALSE(settings.contains(*c.key, userid));
    EXPECT_EQ(settings.get(*c.key, userid), c.default_text);
    // Which date reader is checked depends on default_kind; NeverRead keys read as no date at all,
    // not as a moment.
    if (c.key->default_kind == SettingDefault::Today) {
        EXPECT_EQ(settings.get_date(*c.key, now.date(), locale), c.default_moment.date());
    } else if (c.key->default_kind == SettingDefault::DaysBeforeNow) {
        EXPECT_EQ(settings.get_date_time(*c.key, now, locale, userid), c.default_moment);
        EXPECT_EQ(setting_default_text(*c.key, now), c.default_moment.toString("yyyy-MM-dd HH:mm:ss"));
    } else if (c.key->default_kind == SettingDefault::NeverRead) {
        EXPECT_EQ(settings.get_date_time(*c.key, now, locale, userid), std::nullopt);
    }
    // Reading never creates the key.
    EXPECT_FALSE(settings.contains(*c.key, userid));
}

TEST_P(SettingKeys, WrittenValueReadsBackInTheNextRun)
{
    const KeyCase& c = GetParam();
    settings.set(*c.key, c.sample, userid);
    // sync writes the value to disk before a second store opens the same file.
    settings.sync();
    SettingsStore next_run(dir.path() + "/Gavelry.ini");
    EXPECT_EQ(next_run.get(*c.key, userid), c.sample);
    // The raw section is the one the old program used.
    const QString section = c.key->per_account() ? userid + "API_" : QString::fromLatin1(c.key->section);
    EXPECT_EQ(next_run.get(section, c.key->key, "absent"), c.sample);
}

INSTANTIATE_TEST_SUITE_P(EveryKey, SettingKeys, ::testing::ValuesIn(key_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AccountSections, UseridWithSeparatorsGetsItsOwnGroup)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/Gavelry.ini";
    const QDateTime now(QDate(2007, 5, 24), QTime(10, 0));
    const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    {
        SettingsStore settings(path);
        settings.set_date_time(setting::sellerlist_starttime, QDateTime(QDate(2007, 1, 1), QTime(1, 0)), "a/b");
        settings.set_date_time(setting::sellerlist_starttime, QDateTime(QDate(2007, 2, 2), QTime(2, 0)), "a\\b");
        settings.set_date_time(setting::sellerlist_starttime, QDateTime(QDate(2007, 3, 3), QTime(3, 0)), "a");
        settings.sync();
    }
    QSettings raw(path, QSettings::IniFormat);
    QStringList groups = raw.childGroups();
    groups.sort();
    // QSettings percent-encodes '/' and '\' in group names, so "a/b" becomes its own group rather
    // than a group nested under "a".
    EXPECT_EQ(groups, QStringList({"a%2FbAPI_", "a%5CbAPI_", "aAPI_"}));
    raw.beginGroup("a");
    EXPECT_TRUE(raw.childGroups().isEmpty());
    raw.endGroup();

    SettingsStore settings(path);
    // Each account reads back only its own value. An account with nothing stored, such as "b",
    // gets the 28-days-before-now default.
    EXPECT_EQ(settings.get_date_time(setting::sellerlist_starttime, now, locale, "a/b"), QDateTime(QDate(2007, 1, 1), QTime(1, 0)));
    EXPECT_EQ(settings.get_date_time(setting::sellerlist_starttime, now, locale, "a\\b"), QDateTime(QDate(2007, 2, 2), QTime(2, 0)));
    EXPECT_EQ(settings.get_date_time(setting::sellerlist_starttime, now, locale, "a"), QDateTime(QDate(2007, 3, 3), QTime(3, 0)));
    // Another account reads its own default.
    EXPECT_EQ(settings.get_date_time(setting::sellerlist_starttime, now, locale, "b"), now.addDays(-28));
}

TEST(SettingDates, WrittenIsoAndReadIsoThenRegional)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.path() + "/Gavelry.ini");
    const QDateTime now(QDate(2007, 5, 24), QTime(10, 0));
    const QLocale nl(QLocale::Dutch, QLocale::Netherlands);

    settings.set_date_time(setting::account_modtime, QDateTime(QDate(2007, 5, 24), QTime(19, 5, 7)), "x");
    // Date-times are written as yyyy-MM-dd HH:mm:ss and dates as yyyy-MM-dd, whatever locale is
    // passed for reading.
    EXPECT_EQ(settings.get(setting::account_modtime, "x"), "2007-05-24 19:05:07");
    settings.set_date(setting::backupdate, QDate(2007, 5, 20));
    EXPECT_EQ(settings.get(setting::backupdate), "2007-05-20");

    // A value an older run wrote in the regional form still reads.
    settings.set(setting::sellerevents_modtime, "24-5-2007 19:05:07", "x");
    // The ISO parse fails first, and the Dutch day-month-year form then succeeds.
    EXPECT_EQ(settings.get_date_time(setting::sellerevents_modtime, now, nl, "x"), QDateTime(QDate(2007, 5, 24), QTime(19, 5, 7)));
    // Stored text that is no date is no date, not the default.
    settings.set(setting::backupdate, "soon");
    // Stored text that cannot be parsed gives nullopt, not the key's default.
    EXPECT_EQ(settings.get_date(setting::backupdate, now.date(), nl), std::nullopt);
}
