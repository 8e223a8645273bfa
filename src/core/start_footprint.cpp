#include "core/start_footprint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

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
    for (const char* side : {"-wal", "-shm", "-journal"})
        note_file(file + QLatin1String(side));
}

void StartFootprint::remove_made()
{
    for (const QString& file : std::as_const(made_files_))
        QFile::remove(file);
    made_files_.clear();
    // Deepest first; a folder that holds anything stays.
    made_folders_.removeDuplicates();
    std::sort(made_folders_.begin(), made_folders_.end(),
              [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(made_folders_))
        QDir().rmdir(folder);
    made_folders_.clear();
}

}
