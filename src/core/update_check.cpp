/*
 * Checks whether server names are acceptable, reads the server.ini update file, and runs the
 * update check. check_for_update calls fetch, which points the shared FtpClient at the update
 * server, downloads incoming/server.ini into a temporary file and returns its bytes.
 * parse_update_file then turns those bytes into a version and seven server names, each checked by
 * is_server_name. The names go to Accounts as unsaved box text. The version is compared with the
 * program's own, and every outcome is shown on the status bar through show.
 */
#include "core/update_check.h"

#include "core/app_context.h"
#include "core/ftp_status_text.h"
#include "core/saved_view_file.h"
#include "core/accounts.h"
#include "platform/net/ftp_client.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <utility>

namespace gavelry::core {

namespace {

// show appends its tail to this text after one space, or shows it alone for an empty tail.
const QString checking = QStringLiteral("Checking for Updates .....");

// server.ini is nine short lines; anything much longer is not one.
constexpr qint64 max_update_file_bytes = 64 * 1024;

// The eBay sites' own domains.
constexpr const char* ebay_domains[] = {
    "ebay.com", "ebay.co.uk", "ebay.ca", "ebay.com.au", "ebay.de", "ebay.fr", "ebay.it", "ebay.es",
    "ebay.nl", "ebay.be", "ebay.at", "ebay.ch", "ebay.ie", "ebay.in", "ebay.com.sg", "ebay.com.hk",
    "ebay.com.my", "ebay.ph", "ebay.pl", "ebaymotors.com",
};

}

bool is_host_name(const QString& text)
{
    // One label: 1 to 63 letters, digits or hyphens, with no hyphen first or last.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (text.isEmpty() || text.size() > 253)
        return false;
    // Splitting keeps empty pieces, so "ebay.com." or "a..b" yields an empty label, which the
    // pattern refuses.
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString& l : labels) {
        if (!label.match(l).hasMatch())
            return false;
    }
    return true;
}

// The same box numbers as update_name_boxes; any other number gets an empty caption.
QString server_name_caption(int box)
{
    switch (box) {
    case 6:
        return QStringLiteral("Server name for importing Seller auctions");
    case 10:
        return QStringLiteral("Server name for importing Bidder auctions");
    case 11:
        return QStringLiteral("Server name for getting auction descriptions");
    case 12:
        return QStringLiteral("Server name for getting e-mail addresses");
    case 13:
        return QStringLiteral("Server name for getting Dutch Auction details");
    case 26:
        return QStringLiteral("Server name for ebaymotors auction descriptions");
    case 14:
        return QStringLiteral("Server name for importing auction fees");
    default:
        return {};
    }
}

bool is_server_name(int box, const QString& text)
{
    // Only the fees box (14) holds a full address; the other boxes hold bare host names.
    return box == 14 ? is_ebay_https_address(text) : is_host_name(text);
}

bool is_ebay_https_address(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || !url.userInfo().isEmpty() || !is_host_name(url.host()))
        return false;
    const QString host = url.host().toLower();
    for (const char* domain : ebay_domains) {
        const QString d = QString::fromLatin1(domain);
        // The leading dot keeps "myebay.com" from passing as "ebay.com", while "api.ebay.com"
        // passes.
        if (host == d || host.endsWith(QLatin1Char('.') + d))
            return true;
    }
    return false;
}

std::optional<UpdateFile> parse_update_file(const QByteArray& content)
{
    const QStringList fields = read_text_fields(QString::fromUtf8(content), 9);
    // Fewer than nine fields means the file is refused.
    if (fields.size() < 9)
        return std::nullopt;
    bool ok = false;
    // The C locale makes the point the decimal mark whatever the user's locale: "1.5" reads as
    // 1.5.
    const double version = QLocale::c().toDouble(fields[0].trimmed(), &ok);
    if (!ok)
        return std::nullopt;
    UpdateFile file;
    file.latest_version = version;
    file.server_names = fields.mid(1, 7);
    // A single bad name refuses the whole file, so no box receives part of one.
    for (int i = 0; i < 7; ++i)
        if (!is_server_name(update_name_boxes[i], file.server_names[i]))
            return std::nullopt;
    return file;
}

UpdateCheck::UpdateCheck(AppContext& ctx, net::FtpClient& mFTP1, Accounts& accounts, std::function<void()> view_gavelry_update_page,
                         double program_version)
    : ctx_(ctx), ftp_(mFTP1), accounts_(accounts), view_update_page_(std::move(view_gavelry_update_page)), program_version_(program_version)
{
}

void UpdateCheck::show(const QString& tail)
{
    ctx_.status_bar.show_status(tail.isEmpty() ? checking : checking + QLatin1Char(' ') + tail);
}

bool UpdateCheck::fetch(QByteArray& content)
{
    // With no server set, no connection is attempted.
    const QString server = ctx_.settings.get(setting::update_url).trimmed();
    if (server.isEmpty()) {
        show(QStringLiteral("No update server set (Update/Url)"));
        return false;
    }
    // These overwrite the values of the connection the program shares; the account is cleared and
    // unencrypted transfers are not allowed.
    ftp_.values.server_address = server;
    ftp_.values.user_name = ctx_.settings.get(setting::update_login);
    ftp_.values.password = ctx_.settings.get(setting::update_password);
    ftp_.values.account.clear();
    ftp_.options.ca_file = ctx_.settings.get(setting::ftp_ca_file).trimmed();
    ftp_.options.allow_unencrypted = false;

    // The connection is the program's only one: one the check opened is
    // closed again whatever happens (one the upload window holds is left
    // alone), and the failure shown is the first one.
    bool opened = false;
    auto fail = [this, &opened] {
        // The error number is read before any disconnect, which could replace it.
        const int number = ftp_.error_number();
        if (opened && ftp_.connected())
            ftp_.run(net::FtpClient::disconnect);
        show(ftp_status_text(number));
        return false;
    };

    ftp_.run(net::FtpClient::connect_logon);
    if (ftp_.error_number() != 0)
        return fail();
    // Set only after a successful logon, so a failed logon is not followed by a disconnect.
    opened = true;
    ftp_.values.remote_directory = QStringLiteral("incoming");
    ftp_.run(net::FtpClient::change_directory);
    if (ftp_.error_number() != 0)
        return fail();

    QTemporaryFile local;
    // Opening gives the temporary file a name; it is closed so the download can write to it by
    // that name. The QTemporaryFile removes it when it goes out of scope.
    if (!local.open()) {
        ftp_.run(net::FtpClient::disconnect);
        show(ftp_status_text(net::ftp_error::file_not_opened));
        return false;
    }
    local.close();
    ftp_.values.source_file = QStringLiteral("server.ini");
    ftp_.values.destination_file = local.fileName();
    {
        // The connection may be the upload window's: its own downloads keep no limit.
        const qint64 limit_before = std::exchange(ftp_.options.max_download_bytes, max_update_file_bytes);
        ftp_.run(net::FtpClient::download);
        // The old limit is restored before the error check, so it is back in place on failure too.
        ftp_.options.max_download_bytes = limit_before;
    }
    if (ftp_.error_number() != 0)
        return fail();
    ftp_.run(net::FtpClient::disconnect);
    if (ftp_.error_number() != 0)
        return fail();

    QFile file(local.fileName());
    if (!file.open(QIODevice::ReadOnly)) {
        show(ftp_status_text(net::ftp_error::file_not_opened));
        return false;
    }
    // The size is checked again after the download, and the read below takes at most one byte past
    // the limit.
    if (file.size() > max_update_file_bytes) {
        show(ftp_status_text(net::ftp_error::too_large));
        return false;
    }
    content = file.read(max_update_file_bytes + 1);
    return true;
}

void UpdateCheck::check_for_update()
{
    show({});
    QByteArray content;
    if (!fetch(content))
        return;
    show(QStringLiteral("Completed."));

    const auto file = parse_update_file(content);
    if (!file) {
        // A file that is not one is told by the failure table, with the
        // number the transfer left, as any other failure of the check.
        show(QStringLiteral("Unspecified Error Number: ") + QString::number(ftp_.error_number()));
        return;
    }
    latest_version = file->latest_version;
    server_ini_values = file->server_names;
    // Each name goes to its box in the file's order, as an unsaved edit.
    for (int i = 0; i < 7; ++i)
        accounts_.keep_unsaved_text(update_name_boxes[i], file->server_names[i]);

    // When a newer version is out, the check returns after the question without recording the
    // check date; the date is set only on the up-to-date path.
    if (program_version_ < latest_version) {
        const QString text = QStringLiteral("A new version (") + ctx_.locale.toString(latest_version)
                             + QStringLiteral(") is available for download.") + QLatin1Char('\n')
                             + QStringLiteral("Do you want to go to the Announcements page now?");
        if (ctx_.prompter.ask_yes_no(text, QStringLiteral("Update Available")) && view_update_page_)
            view_update_page_();
        return;
    }
    show(QStringLiteral("Completed. Your version is up to date. Current version is ") + ctx_.locale.toString(program_version_)
         + QLatin1Char('.'));
    ctx_.settings.set_date(setting::lastupdatecheck, ctx_.clock.now().date());
}

}
