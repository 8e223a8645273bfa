/*
 * Helpers that keep files to their owner. Folders and new files are made owner-only, and
 * whole-file writes go through QSaveFile so the target is replaced only on commit. Write failures
 * come back as a cause phrase, empty on success, with errno cleared before each step so a stale
 * value is not blamed. The read and remove helpers throw runtime_error instead.
 */
#include "platform/db/private_files.h"

#include "platform/cause/cause_words.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace gavelry::db {

bool make_private_folder(const QString& path)
{
    QStringList missing;
    // Walks up to the nearest existing folder, collecting the missing ones top first: with /a
    // present, /a/b/c gives /a/b then /a/b/c. The root is its own parent, which ends the walk.
    for (QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath()); !QFileInfo::exists(folder);) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString& folder : missing) {
        // A failed mkdir is accepted when the folder is there by now; only folders made here get
        // owner-only rights, and existing ones keep theirs.
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            return false;
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    return QFileInfo(path).isDir();
}

bool create_private_file(const QString& path)
{
    // O_EXCL makes this fail when the file already exists, so an existing file is never opened or
    // reset; a new one is left empty.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void keep_file_private(const QString& path)
{
    const QFileInfo info(path);
    // Only a file this user owns is changed; group and other bits are cleared and owner bits kept,
    // so 0644 becomes 0600.
    if (!info.exists() || info.ownerId() != ::getuid())
        return;
    const QFileDevice::Permissions wide = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & wide)
        QFile::setPermissions(path, now & ~wide);
}

namespace {

// The cause of the failure `file` just had; `os_error` is errno right after it.
QString cause_of(const QFileDevice& file, int os_error)
{
    return cause::of_file_error(file.error(), os_error, file.fileName());
}

}

QString commit_whole_file(QSaveFile& file)
{
    errno = 0;
    // A write error already recorded, or a failed flush, cancels the write so the target file
    // stays as it was.
    if (file.error() != QFileDevice::NoError || !file.flush()) {
        const QString why = cause_of(file, errno);
        file.cancelWriting();
        return why;
    }
    if (!file.commit())
        return cause_of(file, errno);
    return {};
}

QString write_whole_file(const QString& path, const QByteArray& bytes, FileAccess access)
{
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return cause_of(file, errno);
    // Private before a byte goes in.
    if (access == FileAccess::owner_only && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        const QString why = cause_of(file, errno);
        file.cancelWriting();
        return why;
    }
    // A full disk can give a short write without an error.
    if (file.write(bytes) != bytes.size()) {
        const QString why = file.error() == QFileDevice::NoError ? cause::disk_full() : cause_of(file, errno);
        file.cancelWriting();
        return why;
    }
    return commit_whole_file(file);
}

void write_private_file(const QString& path, const QByteArray& bytes)
{
    if (const QString why = write_whole_file(path, bytes, FileAccess::owner_only); !why.isEmpty())
        throw std::runtime_error(QStringLiteral("%1 cannot be written: %2").arg(path, why).toStdString());
}

QByteArray read_file_if_there(const QString& path, const QString& what)
{
    QFile file(path);
    // A missing file gives an empty array, the same as an empty file.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("%1 %2 cannot be read: %3").arg(what, path, file.errorString()).toStdString());
    return file.readAll();
}

void remove_file_if_there(const QString& path)
{
    QFile file(path);
    if (file.exists() && !file.remove())
        throw std::runtime_error(QStringLiteral("%1 cannot be removed: %2").arg(path, file.errorString()).toStdString());
}

}
