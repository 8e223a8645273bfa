/*
 * Decides whether the book may skip its full page check by comparing a stamp recorded at the last
 * clean close with the file's current stamp. A leftover -wal or -journal file, or a failed stat,
 * voids the stamp. The record object writes or removes the stamp on destruction, and only after
 * closed() gave it a path.
 */
#include "core/clean_close.h"

#include "core/settings_store.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace gavelry::core {

namespace {

// The file's identity and its last write, as the file system keeps them.
QString stamp_of(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    // Device, inode, size and modification time with nanoseconds zero-padded to nine digits:
    // device 5, inode 77, size 4096, mtime 12.5 s gives "5:77:4096:12.500000000".
    return QStringLiteral("%1:%2:%3:%4.%5")
        .arg(quint64(st.st_dev))
        .arg(quint64(st.st_ino))
        .arg(qint64(st.st_size))
        .arg(qint64(st.st_mtim.tv_sec))
        .arg(qint64(st.st_mtim.tv_nsec), 9, 10, QLatin1Char('0'));
}

bool has_side_files(const QString& path)
{
    return QFileInfo::exists(path + QStringLiteral("-wal")) || QFileInfo::exists(path + QStringLiteral("-journal"));
}

}

bool closed_cleanly(const SettingsStore& settings, const QString& book_path)
{
    const QString recorded = settings.get(setting::closed_cleanly);
    // An empty record never matches, and stamp_of also returns empty when stat fails, so two
    // failures cannot compare equal.
    return !recorded.isEmpty() && !has_side_files(book_path) && recorded == stamp_of(book_path);
}

CleanCloseRecord::~CleanCloseRecord()
{
    if (book_path_.isEmpty())
        return;
    const QString stamp = has_side_files(book_path_) ? QString() : stamp_of(book_path_);
    try {
        if (stamp.isEmpty())
            settings_.remove(QString::fromLatin1(setting::closed_cleanly.section),
                             QString::fromLatin1(setting::closed_cleanly.key));
        else
            settings_.set(setting::closed_cleanly, stamp);
        settings_.sync();
    } catch (...) {
        // A home that takes no settings: the next start checks the whole book.
    }
}

}
