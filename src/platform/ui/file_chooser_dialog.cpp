#include "platform/ui/file_chooser_dialog.h"

#include "platform/ui/busy_cursor.h"
#include "platform/ui/keyboard_back.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>

namespace gavelry::ui {

// A starting "folder" may name a file (the last file saved): its folder is meant.
// Without one, the folder of the last file opened here, else the home folder.
QString FileChooserDialog::start_path(const core::FileRequest& request) const
{
    QString folder = request.folder;
    if (folder.isEmpty())
        folder = last_folder_.isEmpty() ? QDir::homePath() : last_folder_;
    else if (!QFileInfo(folder).isDir())
        folder = QFileInfo(folder).absolutePath();
    if (request.file_name.isEmpty())
        return folder;
    const QFileInfo name(request.file_name);
    return name.isAbsolute() ? request.file_name : folder + QLatin1Char('/') + name.fileName();
}

void FileChooserDialog::remember_opened(const QString& chosen)
{
    last_folder_ = QFileInfo(chosen).absolutePath();
}

QString with_filter_suffix(const QString& path, const QString& selected_filter)
{
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\*\\.([A-Za-z0-9]+)")).match(selected_filter);
    return m.hasMatch() ? path + u'.' + m.captured(1) : path;
}

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const
{
    // A stat, never a read.
    if (info.isDir())
        return QFileIconProvider::icon(Folder);
    return QFileIconProvider::icon(File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QFileIconProvider::type(info);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

namespace {

// The dialog the static functions show, with icons and types from names.
// Empty when it was cancelled.
QString chosen_in(QFileDialog& dialog, QAbstractFileIconProvider& icons)
{
    dialog.setIconProvider(&icons);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}

std::optional<QString> FileChooserDialog::open_file(const core::FileRequest& request)
{
    const KeyboardBack keyboard;
    const PointerForQuestion pointer;
    QFileDialog dialog(parent_, request.title, start_path(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString chosen = chosen_in(dialog, icons_);
    if (chosen.isEmpty())
        return std::nullopt;
    remember_opened(chosen);
    return chosen;
}

std::optional<QString> FileChooserDialog::save_file(const core::FileRequest& request)
{
    const KeyboardBack keyboard;
    const PointerForQuestion pointer;
    QFileDialog dialog(parent_, request.title, start_path(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString picked = chosen_in(dialog, icons_);
    const QString chosen = with_filter_suffix(picked, picked.isEmpty() ? QString() : dialog.selectedNameFilter());
    // The folder is kept only once a file is there: a name that the command
    // then fails to write (a folder that takes no file) must not be where the
    // next dialog opens. The command names the file it wrote in its request.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

}
