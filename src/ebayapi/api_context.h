#pragma once

#include "ebayapi/account_login.h"
#include "ebayapi/api_keys.h"
#include "ebayapi/diagnostics.h"
#include "platform/net/http_client.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <mutex>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::ebayapi {

namespace setting {
// eBay's picture services; always https.
inline constexpr core::SettingKey eps_server_url{
    "eBayAPI", "EPSServerUrl", core::SettingDefault::Text,
    "https://msa-e1.ebay.com/ws/eBayISAPI.dll?EpsBasicApp&com.ebay.presentation.ForceXmlDownload=true"};
}

// The Trading API version our requests are written for.
inline constexpr auto trading_compat_level = "1131";
inline constexpr int api_timeout_ms = 90000;

// The call log ("Turn On Logging"): every request and its answer appended to
// one file, the token, passwords and CertID masked, readable by the user alone.
class ApiCallLog {
public:
    explicit ApiCallLog(QString file_name) : file_name_(std::move(file_name)) {}
    const QString& file_name() const { return file_name_; }

    // Throws DiagnosticFileError.
    void log_call(const QString& call_name, const QString& url, const QString& request, const QString& answer,
                  const SecretMask& mask) const;

private:
    QString file_name_;
    // Shared by the copies of a context, as pages fetched ahead log from
    // threads of their own: one entry is written whole before the next.
    std::shared_ptr<std::mutex> writing_ = std::make_shared<std::mutex>();
};

// What every Trading call is made with: the key set and endpoint, the
// account's token, the site, the time-out and the call log. Built afresh for
// each run, so a new account, token or key set takes effect at the next call.
struct ApiContext {
    ApiKeys keys;
    QString token;
    // Signing in with the account's user id and password instead of the token
    // (the older listing road without "Use Auth"): sent as eBay's Credentials.
    struct PasswordLogin {
        QString user_id;
        QString password;
    };
    std::optional<PasswordLogin> password_login;
    // Empty: no site chosen; the call goes to site 0.
    QString site;
    QString eps_server_url;
    net::HttpClient::Options http;
    std::optional<ApiCallLog> log;

    qint64 timeout_ms() const { return http.timeout.count(); }
    // The secrets of this context, for whatever is written to a file.
    SecretMask mask() const;
};

// The set-up each call runs first: the keys chosen by "Production SDK", the
// current account's token, no site, 90 seconds, and the call log while
// "Turn On Logging" is checked. Throws ApiKeysMissing.
ApiContext prepare_api_context(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http = {});

// Attaches the call log: the file named under "Logfile"/"LogFile", or
// logfile.txt beside the book, whose path is then saved there.
void apilogging(core::AppContext& ctx, ApiContext& api);

}
