#pragma once

#include <QString>
#include <optional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
}
namespace gavelry::net {
class FtpClient;
}

namespace gavelry::lister {

class UploadForm;

// The rules of the "Upload Image" window: the account's FTP settings in and
// out of the five boxes, the four toolbar buttons on the program's FTP
// connection and the status text of each. Every outcome is the status text
// of the connection's error number; the one question asks before a file of
// the picture's name on the server is replaced.
class FtpUpload {
public:
    // setup_row: the current account's setup row (setup_datacontrl).
    FtpUpload(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, UploadForm& form);

    // The picture path box and the file-name box of the picture page, as
    // they read when the window opens (the window is modal: they stay so).
    void set_picture(const QString& image_loc, const QString& pic_name);

    // Each showing: the account's values, the not-connected buttons, no status.
    void Form_Activate();
    // 1 Connect, 2 Disconnect, 3 Upload File, 4 Exit.
    void ctToolBar1_ButtonClick(int button);
    void display_status();

    // The five boxes from the account's row; the password from the secret
    // store (an older book's row value while the store has none).
    void load_ftp_values();
    // The five boxes into the account's row, the password into the secret
    // store only; the row's ftplogonpass is emptied once the store has it.
    void save_ftp_values();

private:
    void connect_server();
    void disconnect_server();
    // False when the upload was refused before it started (the status says
    // why) or the seller kept the server's file of that name.
    bool upload_file();
    void exit_window();
    void show_connected(bool connected);

    core::AppContext& ctx_;
    db::DataControl& setup_row_;
    net::FtpClient& ftp_;
    UploadForm& form_;
    QString image_loc_;
    QString pic_name_;
    // The store could not be read at the last load: an empty box then does
    // not remove the password it may hold.
    bool password_unread_ = false;
    // The failure of the last Connect, once its session is closed again.
    std::optional<int> connect_failure_;
};

}
