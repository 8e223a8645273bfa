/*
 * Routes the shared FTP connection's error, reply and done events into the upload window's trace,
 * and creates, shows and discards that window. ensure_window builds the window on first need, so
 * an event that arrives before any "Upload Image" still has a trace to land in. prepare hands the
 * picture to the window's FtpUpload rules and runs their Form_Activate before the window is shown.
 * window_ is a QPointer, so it reads null once the window is deleted.
 */
#include "lister/upload/upload_wiring.h"

#include "lister/upload/upload_window.h"
#include "platform/net/ftp_client.h"

#include <QFileInfo>

namespace gavelry::lister {

UploadWiring::UploadWiring(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, QWidget* main_window)
    : QObject(main_window), ctx_(ctx), setup_row_(setup_row), ftp_(mFTP1), main_window_(main_window)
{
    connect(&ftp_, &net::FtpClient::error, this, &UploadWiring::mFTP1_Error);
    connect(&ftp_, &net::FtpClient::reply, this, &UploadWiring::mFTP1_Reply);
    connect(&ftp_, &net::FtpClient::done, this, &UploadWiring::mFTP1_Done);
}

UploadWiring::~UploadWiring()
{
    // window_ may already be null after a rejected close; deleting a null pointer does nothing.
    delete window_.data();
}

UploadWindow* UploadWiring::window() const
{
    return window_.data();
}

UploadWindow& UploadWiring::ensure_window()
{
    if (!window_) {
        // Parented to the main window, so the dialog sits over it and is destroyed with it if
        // nothing deletes it first.
        window_ = new UploadWindow(ctx_, setup_row_, ftp_, main_window_);
        window_->setWindowModality(Qt::ApplicationModal);
        // The close box (or Esc) discards the window and its trace; Exit
        // only hides it.
        connect(window_, &QDialog::finished, this, [this](int result) {
            if (result == QDialog::Rejected && window_) {
                window_->hide();
                // deleteLater rather than delete, because finished is emitted from inside the
                // dialog's own call. Nulling window_ makes the next ensure_window build a fresh
                // window with an empty trace.
                window_->deleteLater();
                window_ = nullptr;
            }
        });
    }
    return *window_;
}

UploadWindow& UploadWiring::prepare(const QString& image_loc, const QString& pic_name)
{
    UploadWindow& w = ensure_window();
    w.rules().set_picture(image_loc, pic_name);
    w.rules().Form_Activate();
    return w;
}

void UploadWiring::open_upload_window(const QString& image_loc, const QString& pic_name)
{
    prepare(image_loc, pic_name).exec();
}

void UploadWiring::open_upload_window(const QString& image_loc)
{
    open_upload_window(image_loc, QFileInfo(image_loc).fileName());
}

UploadWindow& UploadWiring::show_upload_window(const QString& image_loc, const QString& pic_name)
{
    UploadWindow& w = prepare(image_loc, pic_name);
    w.show();
    return w;
}

void UploadWiring::mFTP1_Error(int number, const QString& description)
{
    add_ftp_trace(ensure_window(), ftp_error_trace_text(number, description));
}

void UploadWiring::mFTP1_Reply(const QString& text)
{
    // Codes 11 and 13 are never run by this program; kept for the rule.
    const int action = ftp_.action();
    // Every other action's replies reach the trace.
    if (action != 13 && action != 11)
        add_ftp_trace(ensure_window(), text);
}

void UploadWiring::mFTP1_Done()
{
    add_ftp_trace(ensure_window(), ftp_done_trace_text());
    // When the finished action is 22, its last reply is traced after the done line, in that order.
    if (ftp_.action() == 22)
        add_ftp_trace(ensure_window(), ftp_.last_reply());
}

}
