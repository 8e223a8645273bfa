#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <span>

namespace gavelry::core {

// What a reader gets when one of the program's keys is absent.
enum class SettingDefault {
    Text,           // the fixed text of the key
    DatabaseFolder, // the per-user data folder
    Today,          // today's date
    DaysBeforeNow,  // now minus `days` days
    NeverRead,      // written for the record only; reads as ""
};

// One key of the program's settings. A key without a section lives in the
// account's own section: the user id followed by "API_".
struct SettingKey {
    const char* section;
    const char* key;
    SettingDefault default_kind = SettingDefault::Text;
    const char* default_text = "";
    int days = 0;

    bool per_account() const { return section == nullptr; }
    // The section this key is stored under (userid is used by per-account keys only).
    QString section_for(const QString& userid) const;
};

// Every key the program reads or writes. Column widths ("Sellergrid" and
// "Buyergrid", keyed by column index) are in setting_values.h.
namespace setting {
inline constexpr SettingKey database_path{"Database", "Path", SettingDefault::DatabaseFolder};
inline constexpr SettingKey database_dbname{"Database", "Dbname", SettingDefault::Text, "/lv.mdb"};
// Index 0..4 of "Always", "2 days", "3 days", "5 days", "7 days".
inline constexpr SettingKey backupevery{"Database", "Backupevery", SettingDefault::Text, "0"};
inline constexpr SettingKey backupdate{"Database", "Backupdate", SettingDefault::Today};
inline constexpr SettingKey lastupdatecheck{"Database", "lastupdatecheck", SettingDefault::NeverRead};
// The book as the last clean close left it (device, inode, size, last write): its whole check is left out.
inline constexpr SettingKey closed_cleanly{"Database", "ClosedCleanly"};
// Window geometry in twips.
inline constexpr SettingKey screen_width{"Screen", "Width", SettingDefault::Text, "11445"};
inline constexpr SettingKey screen_height{"Screen", "Height", SettingDefault::Text, "9000"};
inline constexpr SettingKey screen_left{"Screen", "Left", SettingDefault::Text, "0"};
inline constexpr SettingKey screen_top{"Screen", "Top", SettingDefault::Text, "0"};
// Colours as decimal BGR numbers; "" keeps the designed colour.
inline constexpr SettingKey evengrid{"Screen", "Evengrid"};
inline constexpr SettingKey oddgrid{"Screen", "Oddgrid"};
inline constexpr SettingKey listbar{"Screen", "Listbar"};
// The eBay call log; "" means database_folder + "/logfile.txt".
inline constexpr SettingKey logfile{"Logfile", "LogFile"};
// Starts of each account's import windows.
inline constexpr SettingKey account_modtime{nullptr, "account_modtime", SettingDefault::DaysBeforeNow, "", 120};
inline constexpr SettingKey sellertransaction_modtime{nullptr, "sellertransaction_modtime", SettingDefault::DaysBeforeNow, "", 28};
inline constexpr SettingKey sellerevents_modtime{nullptr, "sellerevents_modtime", SettingDefault::DaysBeforeNow, "", 28};
inline constexpr SettingKey sellerlist_starttime{nullptr, "sellerlist_starttime", SettingDefault::DaysBeforeNow, "", 28};
inline constexpr SettingKey sellerlist_endtime{nullptr, "sellerlist_endtime", SettingDefault::DaysBeforeNow, "", 28};
inline constexpr SettingKey bidderlist_starttime{nullptr, "bidderlist_starttime", SettingDefault::NeverRead};
// "1": the account's upload may fall back to plain FTP when the server offers no TLS.
inline constexpr SettingKey ftp_allow_unencrypted{nullptr, "ftp_allow_unencrypted", SettingDefault::Text, "0"};
// The sendmail-compatible program that bulk runs hand each message to.
inline constexpr SettingKey sendmail_program{"Mail", "Sendmail", SettingDefault::Text, "/usr/sbin/sendmail"};
// How long it may take over one letter, in seconds.
inline constexpr SettingKey sendmail_seconds{"Mail", "SendmailSeconds", SettingDefault::Text, "120"};
// The certificate authorities FTP trusts; "" for the system's.
inline constexpr SettingKey ftp_ca_file{"FTP", "CaFile"};
// The update server ("host", "host:port"), its login and password; no server
// is built in, so the check says which key to fill.
inline constexpr SettingKey update_url{"Update", "Url"};
inline constexpr SettingKey update_login{"Update", "Login"};
inline constexpr SettingKey update_password{"Update", "Password"};
}

std::span<const SettingKey* const> all_setting_keys();

// The default of a key as text: dates "YYYY-MM-DD", date-times "YYYY-MM-DD HH:MM:SS".
QString setting_default_text(const SettingKey& key, const QDateTime& now);

// The per-user settings: string values by section and key, with a default
// when the key is absent. An INI file under application "Gavelry".
class SettingsStore {
public:
    // The user's own file (~/.config/Gavelry.ini).
    SettingsStore();
    // A given file (tests).
    explicit SettingsStore(const QString& ini_path);
    // Where the user's own file is, read before the store makes it.
    static QString user_file_name();

    QString get(const QString& section, const QString& key, const QString& default_value = {}) const;
    void set(const QString& section, const QString& key, const QString& value);
    bool contains(const QString& section, const QString& key) const;
    void remove(const QString& section, const QString& key);
    void remove_section(const QString& section);
    void sync();

    QString file_name() const;

    // A section name made from outside text (a user id) as one INI group:
    // "/" and "\" cannot nest groups.
    static QString safe_section(const QString& name);
    // The section of an account's import windows.
    static QString account_section(const QString& userid) { return userid + QStringLiteral("API_"); }

    // The program's keys. `userid` names the account for per-account keys.
    // The date keys have no fixed text default: read them with get_date /
    // get_date_time, whose defaults count from the given day or moment.
    QString get(const SettingKey& key, const QString& userid = {}) const;
    void set(const SettingKey& key, const QString& value, const QString& userid = {});
    bool contains(const SettingKey& key, const QString& userid = {}) const;

    // Dates are written "YYYY-MM-DD" and date-times "YYYY-MM-DD HH:MM:SS";
    // reading takes that form first, then the regional one (older files).
    // Absent: the key's default; stored text that is no date: nullopt.
    std::optional<QDateTime> get_date_time(const SettingKey& key, const QDateTime& now, const QLocale& locale,
                                           const QString& userid = {}) const;
    void set_date_time(const SettingKey& key, const QDateTime& value, const QString& userid = {});
    std::optional<QDate> get_date(const SettingKey& key, const QDate& today, const QLocale& locale) const;
    void set_date(const SettingKey& key, const QDate& value);

private:
    // Makes the file, private, before the store's first write.
    void before_write();

    std::unique_ptr<QSettings> settings_;
    bool written_ = false;
};

}
