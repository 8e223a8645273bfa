#pragma once

#include <QString>

namespace gavelry::lister {

// The controls of the upload window that its rules set and read. Boxes are
// the elements of ftpvalues (0 to 4), buttons those of ctToolBar1 (1 to 4).
class UploadForm {
public:
    virtual ~UploadForm() = default;
    virtual QString ftp_value(int box) const = 0;
    virtual void set_ftp_value(int box, const QString& text) = 0;
    // "Allow unencrypted FTP".
    virtual bool allow_unencrypted() const = 0;
    virtual void set_allow_unencrypted(bool allowed) = 0;
    virtual void set_button_enabled(int button, bool enabled) = 0;
    virtual bool button_enabled(int button) const = 0;
    virtual void set_status(const QString& text) = 0;
    virtual QString status() const = 0;
    // Exit: the window goes out of sight and keeps its trace.
    virtual void hide_window() = 0;
};

}
