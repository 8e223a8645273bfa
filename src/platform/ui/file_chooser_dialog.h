#pragma once

#include "core/file_chooser.h"

#include <QPointer>
#include <QWidget>

namespace gavelry::ui {

// Shows QFileDialog. The paths come back exactly as the dialog returns them.
class FileChooserDialog final : public core::FileChooser {
public:
    explicit FileChooserDialog(QWidget* parent = nullptr) : parent_(parent) {}

    std::optional<QString> open_file(const core::FileRequest& request) override;
    std::optional<QString> save_file(const core::FileRequest& request) override;

private:
    QPointer<QWidget> parent_;
};

}
