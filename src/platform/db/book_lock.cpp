#include "platform/db/book_lock.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace gavelry::db {

namespace {

// The book's own path, through any link: two names of one book share one lock.
QString real_path(const QString& book_path)
{
    const QFileInfo info(book_path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}

QString runtime_lock_file(const QString& book_path)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray key = QCryptographicHash::hash(real_path(book_path).toUtf8(), QCryptographicHash::Sha256).toHex();
    return runtime + QStringLiteral("/gavelry-book-") + QString::fromLatin1(key.left(32)) + QStringLiteral(".lock");
}

BookLock::BookLock() = default;

BookLock::~BookLock()
{
    release();
}

BookLock::Outcome BookLock::take(const QString& book_path)
{
    release();
    const Outcome beside = take_at(real_path(book_path) + QStringLiteral(".lock"));
    if (beside != Outcome::not_possible)
        return beside;
    const QString runtime = runtime_lock_file(book_path);
    return runtime.isEmpty() ? Outcome::not_possible : take_at(runtime);
}

BookLock::Outcome BookLock::take_at(const QString& lock_path)
{
    auto lock = std::make_unique<QLockFile>(lock_path);
    // A running holder keeps its lock however long it runs; a dead one's goes.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() != QLockFile::LockFailedError)
            return Outcome::not_possible;
        // A lock file no running program holds locked (its holder died while
        // writing it, or its process number went to another program) is stale.
        if (!lock->removeStaleLockFile() || !lock->tryLock(0))
            return lock->error() == QLockFile::LockFailedError ? Outcome::held_elsewhere : Outcome::not_possible;
    }
    lock_ = std::move(lock);
    return Outcome::taken;
}

bool BookLock::held() const
{
    return lock_ && lock_->isLocked();
}

void BookLock::release()
{
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

QString BookLock::file_name() const
{
    return lock_ ? lock_->fileName() : QString();
}

}
