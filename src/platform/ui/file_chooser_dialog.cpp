#include "platform/ui/file_chooser_dialog.h"

#include <QFileDialog>
#include <QFileInfo>

namespace gavelry::ui {

namespace {

// A starting "folder" may name a file (the last file saved): its folder is meant.
QString start_path(const core::FileRequest& request)
{
    QString folder = request.folder;
    if (!folder.isEmpty() && !QFileInfo(folder).isDir())
        folder = QFileInfo(folder).absolutePath();
    if (request.file_name.isEmpty())
        return folder;
    const QFileInfo name(request.file_name);
    return folder.isEmpty() || name.isAbsolute() ? request.file_name : folder + QLatin1Char('/') + name.fileName();
}

}

std::optional<QString> FileChooserDialog::open_file(const core::FileRequest& request)
{
    const QString chosen = QFileDialog::getOpenFileName(parent_, request.title, start_path(request), request.filter);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> FileChooserDialog::save_file(const core::FileRequest& request)
{
    const QString chosen = QFileDialog::getSaveFileName(parent_, request.title, start_path(request), request.filter, nullptr,
                                                        QFileDialog::DontConfirmOverwrite);
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

}
