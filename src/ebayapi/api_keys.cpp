#include "ebayapi/api_keys.h"

#include "core/app_context.h"

namespace gavelry::ebayapi {

namespace {

// Values go into HTTP headers: printable ASCII without blanks only.
bool usable(const QString& value)
{
    if (value.isEmpty())
        return false;
    for (QChar c : value)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

QString value_of(const core::SettingsStore& settings, const core::SettingKey& key)
{
    return settings.get(key).trimmed();
}

QString page_url(const core::SettingsStore& settings, const char* page)
{
    const QString host = value_of(settings, setting::return_page_host);
    if (!usable(host) || host.contains(QLatin1Char('/')))
        throw ApiKeysMissing({QString::fromLatin1(setting::return_page_host.key)}, settings.file_name());
    return QStringLiteral("https://") + host + QStringLiteral("/~gavelry/ebay/") + QLatin1String(page);
}

}

ApiKeysMissing::ApiKeysMissing(QStringList keys, const QString& settings_file)
    : std::runtime_error(QStringLiteral("The eBay settings are not complete.\nFill in %1 in the section [eBayAPI] of %2.")
                             .arg(keys.join(QStringLiteral(", ")), settings_file)
                             .toStdString()),
      keys_(std::move(keys))
{
}

ApiKeys select_api_keys(const core::AppContext& ctx)
{
    return select_api_keys(ctx.settings, ctx.api_menu.production_apikeys);
}

ApiKeys select_api_keys(const core::SettingsStore& settings, bool production)
{
    const core::SettingKey& dev_key = production ? setting::production_dev_id : setting::sandbox_dev_id;
    const core::SettingKey& app_key = production ? setting::production_app_id : setting::sandbox_app_id;
    const core::SettingKey& cert_key = production ? setting::production_cert_id : setting::sandbox_cert_id;
    const core::SettingKey& url_key = production ? setting::production_endpoint : setting::sandbox_endpoint;

    ApiKeys keys;
    keys.compat_level = QString::fromLatin1(api_compat_level);
    keys.dev_id = value_of(settings, dev_key);
    if (!production && keys.dev_id.isEmpty())
        keys.dev_id = value_of(settings, setting::production_dev_id);
    keys.app_id = value_of(settings, app_key);
    keys.cert_id = value_of(settings, cert_key);
    keys.server_url = value_of(settings, url_key);

    QStringList missing;
    if (!usable(keys.dev_id))
        missing << QString::fromLatin1(dev_key.key);
    if (!usable(keys.app_id))
        missing << QString::fromLatin1(app_key.key);
    if (!usable(keys.cert_id))
        missing << QString::fromLatin1(cert_key.key);
    if (!usable(keys.server_url))
        missing << QString::fromLatin1(url_key.key);
    if (!missing.isEmpty())
        throw ApiKeysMissing(missing, settings.file_name());

    keys.key_triple = keys.dev_id + QLatin1Char(';') + keys.app_id + QLatin1Char(';') + keys.cert_id;
    return keys;
}

QString runame(const ApiKeys& keys)
{
    return QStringLiteral("Tesselon-") + keys.app_id + QStringLiteral("-gavelry");
}

QString accept_page_url(const core::SettingsStore& settings)
{
    return page_url(settings, "accept.htm");
}

QString reject_page_url(const core::SettingsStore& settings)
{
    return page_url(settings, "reject.htm");
}

void keys_missing_box(core::AppContext& ctx, const ApiKeysMissing& missing)
{
    ctx.prompter.critical(missing.message(), QStringLiteral("eBay Settings Missing"));
}

}
