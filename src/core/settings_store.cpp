/*
 * Keeps the program's settings as strings in a QSettings INI file. Every section and key passes
 * through safe_section before it reaches QSettings. The first write of a store makes the file
 * private; reading alone never makes it. The SettingKey overloads map a program key to its
 * section, choosing the user id + "API_" section for per-account keys, and supply the key's
 * default. Dates are written in one fixed form and read through setting_values, with date defaults
 * counted from a moment the caller gives.
 */
#include "core/settings_store.h"

#include "core/program_start.h"
#include "core/setting_values.h"
#include "platform/db/private_files.h"

#include <QFileInfo>
#include <QStringList>
#include <QUrl>
#include <array>
#include <utility>

namespace gavelry::core {

QString SettingKey::section_for(const QString& userid) const
{
    // The account section is percent-encoded later by path_of, like every other section.
    return per_account() ? SettingsStore::account_section(userid) : QString::fromLatin1(section);
}

std::span<const SettingKey* const> all_setting_keys()
{
    // The array's size must follow its list: more pointers than 25 fail to compile, and fewer
    // leave null entries at the end.
    static constexpr std::array<const SettingKey*, 25> keys = {
        &setting::database_path, &setting::database_dbname, &setting::backupevery, &setting::backupdate,
        &setting::lastupdatecheck, &setting::closed_cleanly, &setting::screen_width, &setting::screen_height,
        &setting::screen_left,
        &setting::screen_top, &setting::evengrid, &setting::oddgrid, &setting::listbar, &setting::logfile,
        &setting::account_modtime, &setting::sellertransaction_modtime, &setting::sellerevents_modtime,
        &setting::sellerlist_starttime, &setting::sellerlist_endtime, &setting::bidderlist_starttime,
        &setting::ftp_allow_unencrypted, &setting::ftp_ca_file, &setting::update_url, &setting::update_login,
        &setting::update_password,
    };
    return keys;
}

QString setting_default_text(const SettingKey& key, const QDateTime& now)
{
    switch (key.default_kind) {
    case SettingDefault::Text:
        // default_text is a Latin-1 literal such as "/lv.mdb".
        return QString::fromLatin1(key.default_text);
    case SettingDefault::DatabaseFolder:
        return default_database_folder();
    case SettingDefault::Today:
        return setting_date_text(now.date());
    case SettingDefault::DaysBeforeNow:
        // With days 120 this is the moment 120 days before now, in YYYY-MM-DD HH:MM:SS form.
        return setting_date_time_text(now.addDays(-key.days));
    case SettingDefault::NeverRead:
        // NeverRead falls through to the empty string.
        break;
    }
    return {};
}

namespace {

// A file the program makes is private from its first write; the user's own
// file keeps the mode the user gave it (an atomic rewrite keeps a file's mode).
void private_settings_file(const QString& path)
{
    const QFileInfo info(path);
    // A link whose target is missing reports that it does not exist, so isSymLink is checked as
    // well, and no file is made through such a link.
    if (info.exists() || info.isSymLink())
        return;
    // If the folder cannot be made private, no file is made here.
    if (db::make_private_folder(info.absolutePath()))
        db::create_private_file(path);
}

}

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Gavelry")))
{
}

QString SettingsStore::user_file_name()
{
    // A throwaway QSettings is built only to learn the path; building it alone does not write the
    // file.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Gavelry")).fileName();
}

SettingsStore::SettingsStore(const QString& ini_path)
    : settings_(std::make_unique<QSettings>(ini_path, QSettings::IniFormat))
{
}

void SettingsStore::before_write()
{
    // Reading writes nothing: a start that ends at once (the book is in use
    // by another running Gavelry) leaves no file behind.
    if (std::exchange(written_, true))
        return;
    // std::exchange sets written_ and returns its old value, so only the first write of this store
    // reaches this line.
    private_settings_file(settings_->fileName());
}

namespace {
QString path_of(const QString& section, const QString& key)
{
    // Both parts are encoded, so "a/b" becomes "a%2Fb" and stays one group and one key.
    return SettingsStore::safe_section(section) + QLatin1Char('/') + SettingsStore::safe_section(key);
}
}

QString SettingsStore::safe_section(const QString& name)
{
    // Letters, digits and the listed characters are kept. Every other character is
    // percent-encoded: "Joe/shop" becomes "Joe%2Fshop".
    return QString::fromLatin1(QUrl::toPercentEncoding(name, " _-.()@'&+,;=!~*$"));
}

QString SettingsStore::get(const QString& section, const QString& key, const QString& default_value) const
{
    const QVariant v = settings_->value(path_of(section, key));
    if (!v.isValid())
        return default_value;
    // An unquoted "a, b" in a hand-edited file reads as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

void SettingsStore::set(const QString& section, const QString& key, const QString& value)
{
    before_write();
    // before_write runs first so that a new file exists with private mode before QSettings writes
    // into it.
    settings_->setValue(path_of(section, key), value);
}

bool SettingsStore::contains(const QString& section, const QString& key) const
{
    return settings_->contains(path_of(section, key));
}

void SettingsStore::remove(const QString& section, const QString& key)
{
    before_write();
    settings_->remove(path_of(section, key));
}

void SettingsStore::remove_section(const QString& section)
{
    before_write();
    settings_->remove(safe_section(section));
}

void SettingsStore::sync()
{
    settings_->sync();
}

QString SettingsStore::file_name() const
{
    return settings_->fileName();
}

QString SettingsStore::get(const SettingKey& key, const QString& userid) const
{
    // The date defaults depend on the moment of reading; get_date / get_date_time give them.
    const bool dated = key.default_kind == SettingDefault::Today || key.default_kind == SettingDefault::DaysBeforeNow;
    // Passing an empty moment would make a date default meaningless, so date keys read "" when
    // absent. DatabaseFolder keys call default_database_folder on every read.
    return get(key.section_for(userid), QString::fromLatin1(key.key), dated ? QString() : setting_default_text(key, {}));
}

void SettingsStore::set(const SettingKey& key, const QString& value, const QString& userid)
{
    set(key.section_for(userid), QString::fromLatin1(key.key), value);
}

bool SettingsStore::contains(const SettingKey& key, const QString& userid) const
{
    return contains(key.section_for(userid), QString::fromLatin1(key.key));
}

std::optional<QDateTime> SettingsStore::get_date_time(const SettingKey& key, const QDateTime& now, const QLocale& locale,
                                                      const QString& userid) const
{
    if (!contains(key, userid))
        return parse_setting_date_time(setting_default_text(key, now), locale);
    // Present but unparsable text gives nullopt, not the default.
    return parse_setting_date_time(get(key, userid), locale);
}

void SettingsStore::set_date_time(const SettingKey& key, const QDateTime& value, const QString& userid)
{
    set(key, setting_date_time_text(value), userid);
}

std::optional<QDate> SettingsStore::get_date(const SettingKey& key, const QDate& today, const QLocale& locale) const
{
    if (!contains(key))
        return parse_setting_date(setting_default_text(key, QDateTime(today, QTime(0, 0))), locale);
    return parse_setting_date(get(key), locale);
}

void SettingsStore::set_date(const SettingKey& key, const QDate& value)
{
    set(key, setting_date_text(value));
}

}
