#pragma once

#include "core/settings_store.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace gavelry::core {
class AppContext;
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

private:
    QStringList keys_;
};

// The key set chosen by the check mark, read afresh from the settings at
// every call. Throws ApiKeysMissing.
ApiKeys select_api_keys(const core::AppContext& ctx);
ApiKeys select_api_keys(const core::SettingsStore& settings, bool production);

// The RuName registered for the chosen key set: "Tesselon-" AppID "-gavelry".
QString runame(const ApiKeys& keys);
// https://HOST/~gavelry/ebay/accept.htm and reject.htm. Throws ApiKeysMissing
// while the host is not set.
QString accept_page_url(const core::SettingsStore& settings);
QString reject_page_url(const core::SettingsStore& settings);

// The box that tells which setting to fill.
void keys_missing_box(core::AppContext& ctx, const ApiKeysMissing& missing);

}
