#include "core/start_footprint.h"

#include "platform/db/book_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>

namespace gavelry::core {

StartFootprint::~StartFootprint()
{
    if (remove_at_end_)
        remove_made();
}

void StartFootprint::note_file(const QString& file)
{
    const QFileInfo info(file);
    if (info.exists() || info.isSymLink())
        return;
    made_files_ << info.absoluteFilePath();
    // The folders missing on the way to it, up to the first one there.
    for (QString folder = info.absolutePath(); !QFileInfo::exists(folder);) {
        made_folders_ << folder;
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
}

void StartFootprint::note_book(const QString& file)
{
    // The side files of a book found hold its latest changes: they are never noted.
    if (QFileInfo(file).exists() || QFileInfo(file).isSymLink())
        return;
    note_file(file);
    const QString book = QFileInfo(file).absoluteFilePath();
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        note_file(file + QLatin1String(side));
        side_of_.insert(book + QLatin1String(side), book);
    }
}

bool StartFootprint::identity_of(const QString& file, Identity& out)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    out = {static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)};
    return true;
}

void StartFootprint::made_now(const QString& file)
{
    const QString path = QFileInfo(file).absoluteFilePath();
    // A book's side files there by now are the start's as well.
    for (const QString& made : std::as_const(made_files_)) {
        Identity identity;
        if ((made == path || side_of_.value(made) == path) && !identities_.contains(made) && identity_of(made, identity))
            identities_.insert(made, identity);
    }
}

bool StartFootprint::still_made(const QString& file) const
{
    // A side file SQLite made anew since goes with its book.
    const QString judged = identities_.contains(file) ? file : side_of_.value(file, file);
    const auto taken = identities_.constFind(judged);
    if (taken == identities_.cend())
        return true;
    Identity now;
    return identity_of(judged, now) && now == *taken;
}

void StartFootprint::remove_made()
{
    // Another running program may have the files by now: nothing goes
    // without the book's lock.
    if (lock_ && !lock_->held()) {
        made_files_.clear();
        made_folders_.clear();
        return;
    }
    // The side files before their book: each is judged by the book's identity.
    QStringList files = made_files_;
    std::stable_partition(files.begin(), files.end(), [this](const QString& f) { return side_of_.contains(f); });
    for (const QString& file : std::as_const(files))
        if (still_made(file))
            QFile::remove(file);
    made_files_.clear();
    // The lock file lies in the book's folder: it goes before the folders.
    if (lock_)
        lock_->release();
    // Deepest first; a folder that holds anything stays.
    made_folders_.removeDuplicates();
    std::sort(made_folders_.begin(), made_folders_.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(made_folders_))
        QDir().rmdir(folder);
    made_folders_.clear();
}

}
