#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace gavelry::core {

// The per-user settings: string values by section and key, with a default
// when the key is absent. An INI file under application "Gavelry".
class SettingsStore {
public:
    // The user's own file (~/.config/Gavelry.ini).
    SettingsStore();
    // A given file (tests).
    explicit SettingsStore(const QString& ini_path);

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

private:
    std::unique_ptr<QSettings> settings_;
};

}
