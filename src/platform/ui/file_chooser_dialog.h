#pragma once

#include "core/file_chooser.h"

#include <QFileIconProvider>
#include <QPointer>
#include <QWidget>

namespace gavelry::ui {

// Shows QFileDialog. The paths come back exactly as the dialog returns them.
// A name typed without an extension takes the first one of the file type
// chosen in the dialog ("q1" with "Excel Files (*.xlsx)" gives "q1.xlsx").
// A request without a folder starts where this chooser's last file was
// opened, else in the user's home, never where the program was started. A
// name picked to save is not kept: only the command knows whether a file was
// written there, and it names that file in its next request.
QString with_filter_suffix(const QString& path, const QString& selected_filter);

// Icons and types of the dialogs' files from their names alone: the default
// provider reads a file's first bytes, and a read of /proc/kmsg (as root)
// waits for good, with the dialog's thread, once a typed path reaches /proc.
class NameOnlyIconProvider final : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;
};

class FileChooserDialog final : public core::FileChooser {
public:
    explicit FileChooserDialog(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<QString> open_file(const core::FileRequest& request) override;
    std::optional<QString> save_file(const core::FileRequest& request) override;

private:
    QString start_path(const core::FileRequest& request) const;
    void remember_opened(const QString& chosen);

    QPointer<QWidget> parent_;
    QString last_folder_;
    NameOnlyIconProvider icons_;
};

}
