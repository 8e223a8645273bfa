/*
 * Picks a free file name in a private backup folder beside the book and copies the book there
 * through the book backup routine, returning that path.
 */
#include "core/database_backup.h"

#include "platform/cause/cause_words.h"
#include "platform/db/book_backup.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/private_files.h"

#include <QDir>
#include <QFileInfo>

namespace gavelry::core {

QString make_backup(db::Database& book, const QDateTime& at, db::WorkCount* count)
{
    const QFileInfo info(book.path());
    const QString folder = info.absolutePath() + QStringLiteral("/backup");
    if (!db::make_private_folder(folder))
        throw db::DbError(db::DbErrorCode::PathNotFound, cause::folder_not_made());
    const QString stem = folder + QLatin1Char('/') + info.completeBaseName() + at.toString(QStringLiteral("-yyyyMMdd-HHmmss"));
    // A book with no suffix gets no trailing dot.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    // Two backups in one second keep both.
    QString target = stem + suffix;
    // When stem.mdb is taken, stem-2.mdb is tried, then stem-3.mdb, until a name is free.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = stem + QLatin1Char('-') + QString::number(n) + suffix;
    db::backup_book(book, target, count);
    return target;
}

}
