/*
 * Backs the "eBay API Keys" dialog: load reads both key sets, the return page host and the
 * Production SDK mark; refusal checks an edited entry; save writes it back. The key_sets table
 * pairs each set's entry member with its four setting keys and its production flag, so all three
 * methods walk production and then sandbox the same way. save does no checking of its own, so
 * refusal has to come first.
 */
#include "ebayapi/api_keys_editor.h"

#include "core/app_context.h"
#include "ebayapi/api_keys.h"
#include "platform/net/http_client.h"

#include <QUrl>

namespace gavelry::ebayapi {

namespace {

struct SetKeys {
    const char* name;
    // A pointer to member: entry.*set.entry picks production or sandbox within an ApiKeysEntry.
    KeySetEntry ApiKeysEntry::*entry;
    bool production;
    const core::SettingKey& dev_id;
    const core::SettingKey& app_id;
    const core::SettingKey& cert_id;
    const core::SettingKey& endpoint;
};

const SetKeys key_sets[] = {
    {"production", &ApiKeysEntry::production, true, setting::production_dev_id, setting::production_app_id,
     setting::production_cert_id, setting::production_endpoint},
    {"sandbox", &ApiKeysEntry::sandbox, false, setting::sandbox_dev_id, setting::sandbox_app_id, setting::sandbox_cert_id,
     setting::sandbox_endpoint},
};

// The values go into request headers: printable ASCII without blanks.
bool header_safe(const QString& value)
{
    // Unlike the check made at call time, an empty value passes here, so a blank field can be
    // saved.
    for (QChar c : value)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7f)
            return false;
    return true;
}

}

ApiKeysEntry ApiKeysEditor::load() const
{
    ApiKeysEntry entry;
    for (const SetKeys& set : key_sets) {
        KeySetEntry& keys = entry.*set.entry;
        keys.dev_id = ctx_.settings.get(set.dev_id).trimmed();
        keys.app_id = ctx_.settings.get(set.app_id).trimmed();
        // CertIDs go through stored_cert_id, so a store error surfaces from load, and a blank
        // store entry shows the copy in the settings.
        keys.cert_id = stored_cert_id(ctx_.settings, ctx_.secret_store.get(), set.production);
        keys.endpoint = ctx_.settings.get(set.endpoint).trimmed();
    }
    entry.return_page_host = ctx_.settings.get(setting::return_page_host).trimmed();
    entry.production_sdk = ctx_.api_menu.production_apikeys;
    return entry;
}

std::optional<QString> ApiKeysEditor::refusal(const ApiKeysEntry& entry) const
{
    for (const SetKeys& set : key_sets) {
        const KeySetEntry& keys = entry.*set.entry;
        const std::pair<const char*, const QString*> ids[] = {
            {"DevID", &keys.dev_id}, {"AppID", &keys.app_id}, {"CertID", &keys.cert_id}};
        for (const auto& [label, value] : ids)
            if (!header_safe(value->trimmed()))
                return QStringLiteral("The %1 of the %2 key set may hold no blanks and only plain letters, digits and signs.")
                    .arg(QLatin1String(label), QLatin1String(set.name));
        // An empty endpoint is accepted, and save then removes its setting.
        const QString endpoint = keys.endpoint.trimmed();
        if (!endpoint.isEmpty() && !net::HttpClient::url_allowed(QUrl(endpoint, QUrl::StrictMode)))
            return QStringLiteral("The endpoint of the %1 key set must be an https address (plain http only to this computer).")
                .arg(QLatin1String(set.name));
    }
    const QString host = entry.return_page_host.trimmed();
    if (!host.isEmpty() && !return_page_host_usable(host))
        return QStringLiteral("The return page host must be a host name or an https address without a path (plain http only to this computer).");
    return std::nullopt;
}

void ApiKeysEditor::save(const ApiKeysEntry& entry)
{
    // Checked before anything is written, so without a store the settings stay untouched.
    if (!ctx_.secret_store)
        throw secrets::SecretStoreError(QStringLiteral("No secret store is open."));
    // This loop runs first, so a store error thrown here stops save before the second loop touches
    // the settings.
    for (const SetKeys& set : key_sets) {
        const QString cert_id = (entry.*set.entry).cert_id.trimmed();
        if (cert_id.isEmpty())
            ctx_.secret_store->remove(cert_id_secret(set.production));
        else
            ctx_.secret_store->write(cert_id_secret(set.production), cert_id);
    }
    for (const SetKeys& set : key_sets) {
        const KeySetEntry& keys = entry.*set.entry;
        ctx_.settings.set(set.dev_id, keys.dev_id.trimmed());
        ctx_.settings.set(set.app_id, keys.app_id.trimmed());
        // The settings copy of the CertID is always dropped, so after a save stored_cert_id reads
        // only the store, and a blank CertID leaves none at all.
        ctx_.settings.remove(QLatin1String(set.cert_id.section), QLatin1String(set.cert_id.key));
        // An empty endpoint goes back to eBay's own.
        if (keys.endpoint.trimmed().isEmpty())
            ctx_.settings.remove(QLatin1String(set.endpoint.section), QLatin1String(set.endpoint.key));
        else
            ctx_.settings.set(set.endpoint, keys.endpoint.trimmed());
    }
    if (entry.return_page_host.trimmed().isEmpty())
        ctx_.settings.remove(QLatin1String(setting::return_page_host.section), QLatin1String(setting::return_page_host.key));
    else
        ctx_.settings.set(setting::return_page_host, entry.return_page_host.trimmed());
    // This mark decides which set select_api_keys reads at the next call.
    ctx_.api_menu.production_apikeys = entry.production_sdk;
}

}
