#include "core/settings_store.h"

#include <QUrl>

namespace gavelry::core {

SettingsStore::SettingsStore()
    : settings_(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Gavelry")))
{
}

SettingsStore::SettingsStore(const QString& ini_path)
    : settings_(std::make_unique<QSettings>(ini_path, QSettings::IniFormat))
{
}

namespace {
QString path_of(const QString& section, const QString& key)
{
    return SettingsStore::safe_section(section) + QLatin1Char('/') + SettingsStore::safe_section(key);
}
}

QString SettingsStore::safe_section(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, " _-.()@'&+,;=!~*$"));
}

QString SettingsStore::get(const QString& section, const QString& key, const QString& default_value) const
{
    const QVariant v = settings_->value(path_of(section, key));
    return v.isValid() ? v.toString() : default_value;
}

void SettingsStore::set(const QString& section, const QString& key, const QString& value)
{
    settings_->setValue(path_of(section, key), value);
}

bool SettingsStore::contains(const QString& section, const QString& key) const
{
    return settings_->contains(path_of(section, key));
}

void SettingsStore::remove(const QString& section, const QString& key)
{
    settings_->remove(path_of(section, key));
}

void SettingsStore::remove_section(const QString& section)
{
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

}
