#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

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

class UploadWindow;

// The program's one upload window over the program's one FTP connection
// (mFTP1, shared with the update check): every event of the connection goes
// to the window's trace, which is made hidden for it when it does not exist
// yet. Exit hides the window and keeps its trace; its close box discards it.
class UploadWiring : public QObject {
    Q_OBJECT
public:
    // setup_row: the current account's setup row; main_window: the owner
    // over which the window is modal.
    UploadWiring(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, QWidget* main_window);
    ~UploadWiring() override;

    // The picture toolbar's "Upload Image": shows the window modally for
    // the picture path box and the file-name box, and returns when the
    // window is hidden (Exit) or closed.
    void open_upload_window(const QString& image_loc, const QString& pic_name);
    // The same with the name taken from the path's last part.
    void open_upload_window(const QString& image_loc);

    // The showing without waiting for it to end (tests, and callers with a
    // loop of their own).
    UploadWindow& show_upload_window(const QString& image_loc, const QString& pic_name);
    // Null while the window does not exist.
    UploadWindow* window() const;

    // mFTP1's events.
    void mFTP1_Error(int number, const QString& description);
    void mFTP1_Reply(const QString& text);
    void mFTP1_Done();

private:
    UploadWindow& ensure_window();
    UploadWindow& prepare(const QString& image_loc, const QString& pic_name);

    core::AppContext& ctx_;
    db::DataControl& setup_row_;
    net::FtpClient& ftp_;
    QWidget* main_window_;
    QPointer<UploadWindow> window_;
};

}
