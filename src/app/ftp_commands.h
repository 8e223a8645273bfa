#pragma once

#include "core/update_check.h"
#include "lister/upload/upload_wiring.h"
#include "platform/net/ftp_client.h"

#include <memory>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}
namespace gavelry::setup {
class AccountsWiring;
}
namespace gavelry::lister {
class PictureToolbar;
class PictureWiring;
}

namespace gavelry::app {

// The main window's one FTP connection (mFTP1) and its two users: the
// "Upload Image" window and Help, "Check for Updates". Made after the
// window and the accounts, destroyed before them.
class FtpCommands {
public:
    FtpCommands(core::AppContext& ctx, mainwindow::frmmainfrm& window, setup::AccountsWiring& accounts);
    ~FtpCommands();

    net::FtpClient& mFTP1() { return ftp_; }
    // The picture page's "Upload Image" calls upload().open_upload_window
    // with its path box and file-name box.
    lister::UploadWiring& upload() { return *upload_; }
    core::UpdateCheck& update_check() { return *update_check_; }

    // Servername_mnu.
    void check_for_update();

    // The picture page's "Upload Image" opens the upload window for its
    // path box and file-name box.
    void serve_picture_toolbar(lister::PictureWiring& pictures);

private:
    lister::PictureToolbar* picture_toolbar_ = nullptr;
    net::FtpClient ftp_;
    std::unique_ptr<lister::UploadWiring> upload_;
    std::unique_ptr<core::UpdateCheck> update_check_;
};

}
