#pragma once

#include "core/settings_store.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::secrets {
class SecretStore;
}

namespace gavelry::ebayapi {

// The developer key sets and endpoints live in the settings; the keys come
// from the developer's own eBay registration, so they start empty.
namespace setting {
inline constexpr core::SettingKey production_dev_id{"eBayAPI", "ProductionDevID"};
inline constexpr core::SettingKey production_app_id{"eBayAPI", "ProductionAppID"};
inline constexpr core::SettingKey production_cert_id{"eBayAPI", "ProductionCertID"};
inline constexpr core::SettingKey production_endpoint{"eBayAPI", "ProductionEndpoint", core::SettingDefault::Text,
                                                      "https://api.ebay.com/ws/api.dll"};
// eBay gives the sandbox the same developer id; empty means ProductionDevID.
inline constexpr core::SettingKey sandbox_dev_id{"eBayAPI", "SandboxDevID"};
inline constexpr core::SettingKey sandbox_app_id{"eBayAPI", "SandboxAppID"};
inline constexpr core::SettingKey sandbox_cert_id{"eBayAPI", "SandboxCertID"};
inline constexpr core::SettingKey sandbox_endpoint{"eBayAPI", "SandboxEndpoint", core::SettingDefault::Text,
                                                   "https://api.sandbox.ebay.com/ws/api.dll"};
// Host of the web server with the sign-in accept and reject pages.
inline constexpr core::SettingKey return_page_host{"eBayAPI", "ReturnPageHost"};
}

// The CertIDs are secrets: the secret store keeps them under these names. The
// settings keys above are still read while the store holds none, so a set-up
// from before keeps working until its keys are saved again.
QString cert_id_secret(bool production);
// The set's CertID: the secret store's, else the settings'. Throws
// secrets::SecretStoreError when the store cannot answer.
QString stored_cert_id(const core::SettingsStore& settings, secrets::SecretStore* store, bool production);

inline constexpr auto api_compat_level = "343";

// The six values the eBay calls read, for the key set chosen by "Production SDK".
struct ApiKeys {
    QString compat_level;
    QString key_triple;  // DevID;AppID;CertID
    QString dev_id;
    QString app_id;
    QString cert_id;
    QString server_url;
};

// A key or address the call needs is not set (or holds characters that cannot
// go into a request header). Names the settings to fill.
class ApiKeysMissing : public std::runtime_error {
public:
    ApiKeysMissing(QStringList keys, const QString& settings_file);
    const QStringList& keys() const { return keys_; }
    QString message() const { return QString::fromUtf8(what()); }
    // True when every key named is one the "eBay API Keys" dialog edits.
    bool in_keys_dialog() const;

private:
    QStringList keys_;
};

// The key set chosen by the check mark, read afresh from the settings (and
// the CertID from the secret store) at every call. Throws ApiKeysMissing.
ApiKeys select_api_keys(const core::AppContext& ctx);
ApiKeys select_api_keys(const core::SettingsStore& settings, bool production, secrets::SecretStore* store = nullptr);

// The RuName registered for the chosen key set: "Tesselon-" AppID "-gavelry".
QString runame(const ApiKeys& keys);
// A host name (https meant) or a scheme and host without a path, with plain
// http only to this computer.
bool return_page_host_usable(const QString& host);
// https://HOST/~gavelry/ebay/accept.htm and reject.htm. Throws ApiKeysMissing
// while the host is not set.
QString accept_page_url(const core::SettingsStore& settings);
QString reject_page_url(const core::SettingsStore& settings);

// The box that tells which setting to fill, titled "eBay Settings Missing".
// When the keys are the dialog's and the window can show it, the box offers
// the "eBay API Keys" dialog.
void keys_missing_box(core::AppContext& ctx, const ApiKeysMissing& missing);

}
