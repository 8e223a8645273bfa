#pragma once

#include "lister/upload/ftp_trace.h"
#include "lister/upload/ftp_upload.h"
#include "lister/upload/upload_form.h"

#include <QDialog>
#include <array>

class QAction;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QLabel;
class QToolBar;

namespace gavelry::lister {

// The window `upload`, "Upload Image": the frame "FTP Properties" with the
// five boxes, "Allow unencrypted FTP", the toolbar ctToolBar1 and the trace
// listTrace, and StatusBar1 along the bottom. Its controls only call FtpUpload.
class UploadWindow : public QDialog, public UploadForm, public TraceList {
    Q_OBJECT
public:
    UploadWindow(core::AppContext& ctx, db::DataControl& setup_row, net::FtpClient& mFTP1, QWidget* parent = nullptr);

    FtpUpload& rules() { return rules_; }
    QListWidget& listTrace() const { return *trace_; }
    // A toolbar button by its number, 1 to 4.
    QAction& button(int number) const { return *buttons_.at(number - 1); }

    // UploadForm
    QString ftp_value(int box) const override;
    void set_ftp_value(int box, const QString& text) override;
    bool allow_unencrypted() const override;
    void set_allow_unencrypted(bool allowed) override;
    void set_button_enabled(int button, bool enabled) override;
    bool button_enabled(int button) const override;
    void set_status(const QString& text) override;
    QString status() const override;
    void hide_window() override;
    // The close box does nothing while a button's action runs.
    void reject() override;

    // TraceList
    int count() const override;
    void remove_first() override;
    void append_selected(const QString& line) override;

private:
    FtpUpload rules_;
    std::array<QLineEdit*, 5> boxes_{};
    QCheckBox* allow_plain_ = nullptr;
    std::array<QAction*, 4> buttons_{};
    QToolBar* toolbar_ = nullptr;
    QListWidget* trace_ = nullptr;
    QLabel* status_bar_ = nullptr;
    bool running_ = false;
};

}
