#include "lister/upload/ftp_upload.h"

#include "core/account_secrets.h"
#include "core/app_context.h"
#include "core/ftp_status_text.h"
#include "core/prompter.h"
#include "lister/upload/upload_form.h"
#include "platform/db/data_control.h"
#include "platform/net/ftp_client.h"

namespace gavelry::lister {

namespace {

constexpr const char* ftp_fields[] = {"ftphost", "ftplogonname", "ftplogonpass", "ftpaccount", "ftpdirectory"};
constexpr int password_box = 2;
constexpr int directory_box = 4;

const QString please_wait = QStringLiteral("Please wait .....");

}

FtpUpload::FtpUpload(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, UploadForm& form)
    : ctx_(ctx), setup_row_(setup_row), ftp_(mFTP1), form_(form)
{
}

void FtpUpload::set_picture(const QString& image_loc, const QString& pic_name)
{
    image_loc_ = image_loc;
    pic_name_ = pic_name;
}

void FtpUpload::Form_Activate()
{
    load_ftp_values();
    show_connected(false);
    form_.set_status({});
}

void FtpUpload::show_connected(bool connected)
{
    form_.set_button_enabled(1, !connected);
    form_.set_button_enabled(2, connected);
    form_.set_button_enabled(3, connected);
    form_.set_button_enabled(4, true);
}

void FtpUpload::load_ftp_values()
{
    password_unread_ = false;
    if (!setup_row_.has_current()) {
        for (int box = 0; box < 5; ++box)
            form_.set_ftp_value(box, {});
        form_.set_allow_unencrypted(false);
        return;
    }
    for (int box = 0; box < 5; ++box)
        form_.set_ftp_value(box, setup_row_.value(QLatin1String(ftp_fields[box])).toString());
    const QString userid = setup_row_.value(QStringLiteral("Userid")).toString();
    try {
        if (const auto stored = core::read_account_secret(ctx_, userid, core::AccountSecret::ftp_password))
            form_.set_ftp_value(password_box, *stored);
    } catch (const std::runtime_error&) {
        password_unread_ = true;
        form_.set_ftp_value(password_box, {});
    }
    form_.set_allow_unencrypted(ctx_.settings.get(core::setting::ftp_allow_unencrypted, userid) == QLatin1String("1"));
}

void FtpUpload::save_ftp_values()
{
    if (!setup_row_.has_current())
        return;
    const QString userid = setup_row_.value(QStringLiteral("Userid")).toString();
    const QString password = form_.ftp_value(password_box);
    bool stored = false;
    try {
        if (!(password_unread_ && password.isEmpty())) {
            core::write_account_secret(ctx_, userid, core::AccountSecret::ftp_password, password);
            stored = true;
        }
    } catch (const std::runtime_error&) {
        // Passed over like any failed step; the password never goes to the row.
    }
    std::vector<std::pair<QString, QVariant>> values;
    for (int box = 0; box < 5; ++box) {
        if (box != password_box)
            values.emplace_back(QLatin1String(ftp_fields[box]), form_.ftp_value(box));
    }
    if (stored)
        values.emplace_back(QLatin1String(ftp_fields[password_box]), QVariant());
    try {
        setup_row_.update_current(values);
    } catch (const std::exception&) {
        // A row that cannot be written is passed over; the boxes keep their texts.
    }
    ctx_.settings.set(core::setting::ftp_allow_unencrypted, form_.allow_unencrypted() ? QStringLiteral("1") : QStringLiteral("0"),
                      userid);
}

void FtpUpload::display_status()
{
    // A connect that closed its session after a failed directory change
    // tells that failure, not the close's.
    form_.set_status(core::ftp_status_text(connect_failure_.value_or(ftp_.error_number())));
    connect_failure_.reset();
}

void FtpUpload::ctToolBar1_ButtonClick(int button)
{
    switch (button) {
    case 1:
        connect_server();
        break;
    case 2:
        disconnect_server();
        break;
    case 3:
        // An upload refused here or declined by the seller says so itself.
        if (!upload_file())
            return;
        break;
    case 4:
        exit_window();
        break;
    default:
        return;
    }
    display_status();
}

void FtpUpload::connect_server()
{
    form_.set_status(please_wait);
    ftp_.values.server_address = form_.ftp_value(0);
    ftp_.values.user_name = form_.ftp_value(1);
    ftp_.values.password = form_.ftp_value(password_box);
    ftp_.values.account = form_.ftp_value(3);
    ftp_.options.allow_unencrypted = form_.allow_unencrypted();
    ftp_.options.ca_file = ctx_.settings.get(core::setting::ftp_ca_file).trimmed();
    ftp_.run(net::FtpClient::connect_logon);
    int failure = ftp_.error_number();
    // A directory change after a failed connect would only hide why it failed.
    if (failure == 0 && !form_.ftp_value(directory_box).isEmpty()) {
        ftp_.values.remote_directory = form_.ftp_value(directory_box);
        ftp_.run(net::FtpClient::change_directory);
        failure = ftp_.error_number();
        // Logged on but not where the pictures go: the session it opened is
        // closed, so Connect can be tried again once the directory is right.
        if (failure != 0) {
            ftp_.run(net::FtpClient::disconnect);
            connect_failure_ = failure;
        }
    }
    if (failure == 0)
        show_connected(true);
    ftp_.run(net::FtpClient::after_connect);
}

void FtpUpload::disconnect_server()
{
    form_.set_status(please_wait);
    ftp_.run(net::FtpClient::disconnect);
    if (ftp_.error_number() == 0)
        show_connected(false);
    save_ftp_values();
}

bool FtpUpload::upload_file()
{
    // A picture that is not there (deleted, never chosen) or a name the
    // server cannot take is refused before any question or connection.
    if (const int refused = net::FtpClient::upload_refusal(image_loc_, pic_name_)) {
        form_.set_status(core::ftp_status_text(refused));
        return false;
    }
    // A picture of that name already on the server may be one a live
    // listing shows: it is replaced only when the seller says so.
    if (ftp_.remote_file(pic_name_) == net::FtpClient::RemoteFile::present) {
        const auto answer =
            ctx_.prompter.message(core::PromptIcon::Question, QStringLiteral("Upload Image"),
                                  QStringLiteral("A file named %1 is already on the server. Replace it?").arg(pic_name_),
                                  core::PromptButtons::YesNoDefaultNo);
        if (answer != core::PromptAnswer::Yes) {
            form_.set_status(QStringLiteral("Not uploaded: %1 on the server was kept.").arg(pic_name_));
            return false;
        }
    }
    ftp_.values.source_file = image_loc_;
    ftp_.values.destination_file = pic_name_;
    ftp_.run(net::FtpClient::upload);
    return true;
}

void FtpUpload::exit_window()
{
    form_.set_status(please_wait);
    ftp_.run(net::FtpClient::disconnect);
    form_.set_button_enabled(1, true);
    save_ftp_values();
    form_.hide_window();
}

}
