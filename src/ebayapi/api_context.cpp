/*
 * Builds the ApiContext each Trading call starts from and writes the optional call log.
 * prepare_api_context reads the keys, the picture endpoint and the token afresh and fixes the
 * time-out. apilogging attaches a log whose file name is remembered in the settings. log_call
 * appends one entry per call, with ApiContext::mask supplying the secrets to hide in both request
 * and answer.
 */
#include "ebayapi/api_context.h"

#include "core/app_context.h"

#include <QDateTime>
#include <QFile>

namespace gavelry::ebayapi {

void ApiCallLog::log_call(const QString& call_name, const QString& url, const QString& request, const QString& answer,
                          const SecretMask& mask) const
{
    const std::lock_guard<std::mutex> one_at_a_time(*writing_);
    QFile file(file_name_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        throw DiagnosticFileError(QStringLiteral("Cannot write %1: %2").arg(file_name_, file.errorString()).toStdString());
    // The file is narrowed to the owner on every append, which also covers a file this open has
    // just created.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString entry = QStringLiteral("[%1] %2 %3\r\nRequest:\r\n%4\r\nResponse:\r\n%5\r\n\r\n")
                              .arg(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs), call_name, url,
                                   mask.apply(request), mask.apply(answer));
    const QByteArray bytes = entry.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw DiagnosticFileError(QStringLiteral("Cannot write %1: %2").arg(file_name_, file.errorString()).toStdString());
}

SecretMask ApiContext::mask() const
{
    SecretMask m;
    m.add(token);
    m.add(keys.cert_id);
    // The password is masked only when this context signs in with one.
    if (password_login)
        m.add(password_login->password);
    return m;
}

ApiContext prepare_api_context(core::AppContext& ctx, const CredentialSource& secrets, net::HttpClient::Options http)
{
    ApiContext api;
    api.keys = select_api_keys(ctx);
    api.eps_server_url = ctx.settings.get(setting::eps_server_url).trimmed();
    api.token = secrets.ebay_token(ctx.selection.userid);
    api.http = std::move(http);
    // Any time-out in the passed options is replaced by 90000 ms.
    api.http.timeout = std::chrono::milliseconds(api_timeout_ms);
    // The log follows the check mark at every call, so unchecking it stops it.
    if (ctx.api_menu.logging_mnu)
        apilogging(ctx, api);
    return api;
}

void apilogging(core::AppContext& ctx, ApiContext& api)
{
    QString file_name = ctx.settings.get(core::setting::logfile);
    if (file_name.isEmpty()) {
        file_name = ctx.folder_file(QStringLiteral("/logfile.txt"));
        ctx.settings.set(core::setting::logfile, file_name);
    }
    api.log.emplace(file_name);
}

}
