#pragma once

#include "core/file_chooser.h"

#include <QPointer>
#include <QWidget>

namespace gavelry::ui {

// Shows QFileDialog. The paths come back exactly as the dialog returns them.
// A name typed without an extension takes the first one of the file type
// chosen in the dialog ("q1" with "Excel Files (*.xlsx)" gives "q1.xlsx").
QString with_filter_suffix(const QString& path, const QString& selected_filter);

class FileChooserDialog final : public core::FileChooser {
public:
    explicit FileChooserDialog(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<QString> open_file(const core::FileRequest& request) override;
    std::optional<QString> save_file(const core::FileRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

}
