/*
 * Mounts a tmpfs of the given size over the folder for this object's lifetime. A failed mount is
 * kept as text in absent_, which mounted() and the destructor both read.
 */
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace gavelry::test {

SmallDisk::SmallDisk(const QString& folder, qint64 bytes) : folder_(folder)
{
    QDir().mkpath(folder_);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(folder_).constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, options.constData()) != 0)
        absent_ = QStringLiteral("cannot mount a small disk on %1: %2").arg(folder_, QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts lazily, so files still open under the folder do not make the unmount
    // fail.
    if (mounted())
        ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
}

}
