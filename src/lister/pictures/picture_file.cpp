#include "lister/pictures/picture_file.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace gavelry::lister {

namespace {

// File systems whose files the system makes as they are read: the size they
// show says nothing, and a read may wait for good (/proc/kmsg).
bool system_made(const struct statfs& fs)
{
    switch (fs.f_type) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case PSTOREFS_MAGIC:
    case EFIVARFS_MAGIC:
    case DEVPTS_SUPER_MAGIC: return true;
    default: return false;
    }
}

QString unopened(int os_error)
{
    if (os_error == EACCES || os_error == EPERM)
        return QStringLiteral("it may not be read");
    if (os_error == ENOENT || os_error == ENOTDIR)
        return QStringLiteral("it could not be found");
    return QStringLiteral("it could not be opened");
}

// Why the file that `name` names is none to read a picture from, by its
// kind and size; `st` gets what stat says of it.
QString refusal_of(const QByteArray& name, struct stat& st)
{
    if (::stat(name.constData(), &st) != 0)
        return unopened(errno);
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("it is a pipe, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return QStringLiteral("it is a device, not a file");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("it is no regular file");
    struct statfs fs {};
    if (::statfs(name.constData(), &fs) == 0 && system_made(fs))
        return QStringLiteral("it is one of the system's own files (as in /proc), not a picture file");
    if (st.st_size <= 0)
        return QStringLiteral("it is empty");
    if (st.st_size > PictureFile::file_size_limit)
        return QStringLiteral("it is larger than %1 MB").arg(PictureFile::file_size_limit / (1024 * 1024));
    return {};
}

struct FileBytes {
    QByteArray bytes;
    QString refused;
};

// The file's bytes, read once: what is decoded is what was checked. The
// file opened is the one checked, and it must hold what its size says.
FileBytes file_bytes(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat before {};
    if (QString why = refusal_of(name, before); !why.isEmpty())
        return {{}, why};
    // Not even a pipe put there since holds the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {{}, unopened(errno)};
    const auto close_fd = qScopeGuard([fd] { ::close(fd); });
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != before.st_dev || opened.st_ino != before.st_ino
        || opened.st_size <= 0 || opened.st_size > PictureFile::file_size_limit)
        return {{}, QStringLiteral("it was replaced while it was opened")};
    // One byte more than the size says shows a file that grew.
    QByteArray bytes(qsizetype(opened.st_size) + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return {{}, QStringLiteral("it could not be read")};
        if (n == 0)
            break;
        got += n;
    }
    if (got != opened.st_size)
        return {{}, QStringLiteral("it changed while it was read")};
    bytes.truncate(got);
    return {bytes, {}};
}

// At most the decode limit on the longer side, and never thinner than a pixel.
QSize within_limit(const QSize& size)
{
    return size.scaled(PictureFile::decode_limit, PictureFile::decode_limit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

bool beyond_limits(const QSize& size)
{
    return size.width() > PictureFile::side_limit || size.height() > PictureFile::side_limit
           || qint64(size.width()) * size.height() > PictureFile::pixel_limit;
}

}

QString PictureFile::refusal(const QString& path)
{
    struct stat st {};
    return refusal_of(QFile::encodeName(path), st);
}

PictureFile PictureFile::read(const QString& path)
{
    PictureFile p;
    if (path.trimmed().isEmpty())
        return p;
    FileBytes file = file_bytes(path);
    if (!file.refused.isEmpty()) {
        p.refused = file.refused;
        return p;
    }
    const qint64 file_size = file.bytes.size();
    QBuffer bytes(&file.bytes);
    bytes.open(QIODevice::ReadOnly);
    // The name's ending is tried first, as for a file read by its name.
    QImageReader reader(&bytes, QFileInfo(path).suffix().toLower().toLatin1());
    reader.setAutoTransform(true);
    // The decoder scales before it turns the picture upright.
    // A size with a side of zero (a GIF's screen may say so) is no size.
    QSize size = reader.size();
    if (size.isEmpty())
        size = QSize();
    // Refused before decoding: a few bytes can claim billions of pixels.
    if (size.isValid() && beyond_limits(size))
        return p;
    const bool scaled = size.isValid() && std::max(size.width(), size.height()) > decode_limit;
    if (scaled)
        reader.setScaledSize(within_limit(size));
    if (size.isValid() && reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        size.transpose();
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return p;
    // Unless scaled, what was decoded is the file's size: a decoder may have
    // told another (a GIF its first frame's, smaller than its screen), and
    // then the limit is kept here.
    if (!scaled)
        size = image.size();
    if (beyond_limits(size))
        return p;
    p.depth = image.bitPlaneCount();
    if (std::max(image.width(), image.height()) > decode_limit)
        image = image.scaled(within_limit(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    p.image = std::move(image);
    p.width = size.width();
    p.height = size.height();
    p.file_size = file_size;
    return p;
}

QString PictureFile::open_filter()
{
    QStringList patterns;
    for (const QByteArray& suffix : QImageReader::supportedImageFormats()) {
        const QString end = QString::fromLatin1(suffix).toLower();
        patterns << QStringLiteral("*.") + end << QStringLiteral("*.") + end.toUpper();
    }
    patterns.removeDuplicates();
    return QStringLiteral("Picture Files (%1);;All Files (*)").arg(patterns.join(QLatin1Char(' ')));
}

}
