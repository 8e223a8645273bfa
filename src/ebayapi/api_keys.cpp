/*
 * Reads the developer key set the "Production SDK" mark chooses, checks that each value can go
 * into an HTTP header, and builds the sign-in return page addresses. select_api_keys gathers
 * DevID, AppID, CertID and endpoint, taking the CertID from the secret store before the settings.
 * When values are unusable it throws one ApiKeysMissing that names all of them. That exception
 * words its message for either the keys dialog or the settings file. keys_missing_box uses the
 * same test to decide whether to offer the dialog.
 */
#include "ebayapi/api_keys.h"

#include "core/app_context.h"
#include "platform/net/http_client.h"
#include "platform/secrets/secret_store.h"

#include <QUrl>

#include <algorithm>

namespace gavelry::ebayapi {

namespace {

// Values go into HTTP headers: printable ASCII without blanks only.
bool usable(const QString& value)
{
    if (value.isEmpty())
        return false;
    // Space and control codes up to 0x20, DEL and anything beyond ASCII are refused, so "ABC-123"
    // passes and "ABC 123" does not.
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
    if (!return_page_host_usable(host))
        throw ApiKeysMissing({QString::fromLatin1(setting::return_page_host.key)}, settings.file_name());
    const QString base = host.contains(QLatin1String("://")) ? host : QStringLiteral("https://") + host;
    return base + QStringLiteral("/~gavelry/ebay/") + QLatin1String(page);
}

bool edited_in_dialog(const QString& key)
{
    static const core::SettingKey* const dialog_keys[] = {
        &setting::production_dev_id, &setting::production_app_id, &setting::production_cert_id, &setting::production_endpoint,
        &setting::sandbox_dev_id,    &setting::sandbox_app_id,    &setting::sandbox_cert_id,    &setting::sandbox_endpoint,
        &setting::return_page_host,
    };
    return std::any_of(std::begin(dialog_keys), std::end(dialog_keys),
                       [&](const core::SettingKey* k) { return key == QLatin1String(k->key); });
}

QString missing_text(const QStringList& keys, const QString& settings_file)
{
    // The dialog wording is chosen only when every missing key is one the dialog edits. A single
    // key outside it sends the user to the settings file instead.
    if (std::all_of(keys.begin(), keys.end(), edited_in_dialog))
        return QStringLiteral("The eBay settings are not complete.\nFill in %1 in \"eBay API Keys\" (Setup page, General Properties).")
            .arg(keys.join(QStringLiteral(", ")));
    return QStringLiteral("The eBay settings are not complete.\nFill in %1 in the section [eBayAPI] of %2.")
        .arg(keys.join(QStringLiteral(", ")), settings_file);
}

}

bool return_page_host_usable(const QString& host)
{
    // A bare host means https; a scheme is taken only where the transport
    // allows it (plain http to this computer, for the offline stand-in).
    if (host.contains(QLatin1String("://"))) {
        const QUrl url(host, QUrl::StrictMode);
        // Besides the transport's own scheme rule, the address must end at the host, with no path,
        // query or fragment, because page_url appends its own path.
        return usable(host) && net::HttpClient::url_allowed(url) && url.path().isEmpty() && !url.hasQuery() &&
               !url.hasFragment();
    }
    // Without a scheme, any slash would start a path, so it is refused.
    return usable(host) && !host.contains(QLatin1Char('/'));
}

QString cert_id_secret(bool production)
{
    return production ? QStringLiteral("ebay_api/production_cert_id") : QStringLiteral("ebay_api/sandbox_cert_id");
}

QString stored_cert_id(const core::SettingsStore& settings, secrets::SecretStore* store, bool production)
{
    if (store) {
        // A stored CertID made only of blanks counts as none, so the settings value is used
        // instead.
        if (const auto secret = store->read(cert_id_secret(production)); secret && !secret->trimmed().isEmpty())
            return secret->trimmed();
    }
    return value_of(settings, production ? setting::production_cert_id : setting::sandbox_cert_id);
}

ApiKeysMissing::ApiKeysMissing(QStringList keys, const QString& settings_file)
    : std::runtime_error(missing_text(keys, settings_file).toStdString()), keys_(std::move(keys))
{
}

bool ApiKeysMissing::in_keys_dialog() const
{
    return std::all_of(keys_.begin(), keys_.end(), edited_in_dialog);
}

ApiKeys select_api_keys(const core::AppContext& ctx)
{
    return select_api_keys(ctx.settings, ctx.api_menu.production_apikeys, ctx.secret_store.get());
}

ApiKeys select_api_keys(const core::SettingsStore& settings, bool production, secrets::SecretStore* store)
{
    const core::SettingKey& dev_key = production ? setting::production_dev_id : setting::sandbox_dev_id;
    const core::SettingKey& app_key = production ? setting::production_app_id : setting::sandbox_app_id;
    const core::SettingKey& cert_key = production ? setting::production_cert_id : setting::sandbox_cert_id;
    const core::SettingKey& url_key = production ? setting::production_endpoint : setting::sandbox_endpoint;

    ApiKeys keys;
    keys.compat_level = QString::fromLatin1(api_compat_level);
    keys.dev_id = value_of(settings, dev_key);
    // Only the sandbox falls back, to ProductionDevID. A missing production DevID stays empty and
    // is reported.
    if (!production && keys.dev_id.isEmpty())
        keys.dev_id = value_of(settings, setting::production_dev_id);
    keys.app_id = value_of(settings, app_key);
    keys.cert_id = stored_cert_id(settings, store, production);
    keys.server_url = value_of(settings, url_key);

    // All four values are checked before throwing, so one message names every setting to fill.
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

    // Built only after every part has passed. For example, DevID "d1", AppID "a1" and CertID "c1"
    // give "d1;a1;c1".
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
    const QString title = QStringLiteral("eBay Settings Missing");
    // When there is no dialog callback, or a key lies outside the dialog, only the message is
    // shown.
    if (!missing.in_keys_dialog() || !ctx.edit_api_keys) {
        ctx.prompter.critical(missing.message(), title);
        return;
    }
    if (ctx.prompter.ask_yes_no(missing.message() + QStringLiteral("\n\nEnter the eBay API keys now?"), title, core::PromptIcon::Critical))
        ctx.edit_api_keys();
}

}
