#include "platform/db/scratch_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace gavelry::db {

bool process_gone(qint64 pid)
{
    // 0 and negative ids name process groups for kill(): never a file's maker.
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // EPERM: it runs, under another user.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

std::optional<qint64> read_pid(const QByteArray& digits)
{
    if (digits.isEmpty() || digits.size() > 10 || digits.front() == '0')
        return std::nullopt;
    qint64 pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

void remove_orphaned_scratch(const QString& folder, const ScratchOwner& owner)
{
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    // fdopendir owns `dir` from here on.
    const std::unique_ptr<DIR, int (*)(DIR*)> list(::fdopendir(dir), &::closedir);
    if (!list) {
        ::close(dir);
        return;
    }
    while (const dirent* entry = ::readdir(list.get())) {
        const QByteArray name(entry->d_name);
        const std::optional<qint64> pid = owner(name);
        if (!pid || !process_gone(*pid))
            continue;
        struct stat st {};
        // Never through a link: the name itself must be our regular file.
        if (::fstatat(dir, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid())
            continue;
        ::unlinkat(dir, entry->d_name, 0);
    }
}

std::optional<qint64> pending_file_owner(const QByteArray& name)
{
    const qsizetype part = name.lastIndexOf(".part-");
    if (!name.startsWith('.') || part < 2)
        return std::nullopt;
    QByteArray tail = name.mid(part + 6);
    for (const char* journal : {"-journal", "-wal"})
        if (tail.endsWith(journal))
            tail.chop(qsizetype(std::strlen(journal)));
    const qsizetype dash = tail.indexOf('-');
    if (dash < 0 || tail.size() - dash - 1 != 8)
        return std::nullopt;
    for (const char c : tail.mid(dash + 1))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    return read_pid(tail.left(dash));
}

namespace {
// The longest file name the folder takes.
qsizetype longest_name(const QByteArray& folder)
{
    const long most = ::pathconf(folder.constData(), _PC_NAME_MAX);
    return most > 0 ? qsizetype(most) : qsizetype(NAME_MAX);
}

// `name` cut to at most `most` bytes, never inside a UTF-8 character.
QByteArray cut_name(QByteArray name, qsizetype most)
{
    if (name.size() <= most)
        return name;
    qsizetype end = std::max<qsizetype>(most, 0);
    while (end > 0 && (uchar(name[end]) & 0xc0) == 0x80)
        --end;
    name.truncate(end);
    return name;
}
}

QString create_pending_file(const QString& target, mode_t mode)
{
    const QFileInfo chosen(target);
    const QDir folder = chosen.absoluteDir();
    remove_orphaned_scratch(folder.path(), pending_file_owner);
    // A name the folder takes is taken: the pending name holds as much of it
    // as fits beside its own marks and SQLite's "-journal" (a backup's copy).
    const QByteArray marks = ".part-" + QByteArray::number(qint64(::getpid())) + "-";
    constexpr qsizetype random_digits = 8, journal = 8;
    const QByteArray fitted = cut_name(QFile::encodeName(chosen.fileName()),
                                       longest_name(QFile::encodeName(folder.path())) - 1 - marks.size() - random_digits - journal);
    const QString stem = u'.' + QFile::decodeName(fitted + marks);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString path = folder.filePath(stem + QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), random_digits, 16, QChar(u'0')));
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

namespace {
// fsync of a file or folder; 0 or the error number.
int sync_path(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}
}

int put_in_place(const QString& pending, const QString& target, bool replace)
{
    const QByteArray from = QFile::encodeName(pending), to = QFile::encodeName(target);
    // On disk before it takes the name: a power cut never leaves the name on
    // an empty or partial file. A full disk may only show here.
    if (const int error = sync_path(from))
        return error;
    if (replace) {
        // rename() puts the whole file in place at once, replacing an older one.
        if (::rename(from.constData(), to.constData()) != 0)
            return errno;
    } else if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A file system that cannot refuse to replace: a link cannot replace either.
        if (::link(from.constData(), to.constData()) != 0)
            return errno;
        ::unlink(from.constData());
    }
    // The file is in place whatever this gives: some file systems cannot sync a folder.
    sync_path(QFile::encodeName(QFileInfo(target).absolutePath()));
    return 0;
}

}
