#include "platform/db/book_lock.h"

#include "platform/cause/cause_words.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace gavelry::db {

namespace {

// The book's own path, through any link: two names of one book share one lock.
QString real_path(const QString& book_path)
{
    const QFileInfo info(book_path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// The byte of the book file the lock is held on: far past anything SQLite
// locks or writes, so the book's own locking and other programs' reads never
// meet it.
constexpr off_t lock_byte = off_t(1) << 62;

struct flock lock_request(short type)
{
    struct flock request {};
    request.l_type = type;
    request.l_whence = SEEK_SET;
    request.l_start = lock_byte;
    request.l_len = 1;
    return request;
}

enum class FileHold { held, busy, none };

// Locks the regular file at `path` on an open description of its own (an
// open-file-description lock: no other descriptor's close in this process
// gives it back, and the end of the process does). A file this user may only
// read is held shared, after a look that nobody holds it.
FileHold hold_file(const QString& path, int& fd_out)
{
    const QByteArray name = QFile::encodeName(path);
    bool writable = true;
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        writable = false;
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    }
    if (fd < 0)
        return FileHold::none;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return FileHold::none;
    }
    if (!writable) {
        struct flock probe = lock_request(F_WRLCK);
        if (::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
            ::close(fd);
            return FileHold::busy;
        }
    }
    struct flock request = lock_request(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &request) != 0) {
        const int error = errno;
        ::close(fd);
        return error == EAGAIN || error == EACCES ? FileHold::busy : FileHold::none;
    }
    fd_out = fd;
    return FileHold::held;
}

// What keeps a lock file's place from holding a lock, in the program's
// words; empty when nothing does.
QString unusable_lock_place(const QString& lock_path)
{
    const QByteArray name = QFile::encodeName(lock_path);
    struct stat link {};
    if (::lstat(name.constData(), &link) != 0)
        return {};
    if (S_ISDIR(link.st_mode))
        return QStringLiteral("a folder has that name");
    struct stat target {};
    if (S_ISLNK(link.st_mode) && ::stat(name.constData(), &target) != 0)
        return QStringLiteral("it is a link to a file that is not there");
    if (S_ISLNK(link.st_mode) ? S_ISDIR(target.st_mode) : false)
        return QStringLiteral("it is a link to a folder");
    return {};
}

// A running holder keeps its lock file locked (QLockFile's flock): one that
// nobody locks was left by a program that has ended.
bool locked_by_a_running_program(const QString& lock_path)
{
    const int fd = ::open(QFile::encodeName(lock_path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

// Why a lock file no running program holds could not be taken over.
QString stale_lock_cause(const QString& lock_path)
{
    const QByteArray name = QFile::encodeName(lock_path);
    struct stat st {};
    const bool others = ::stat(name.constData(), &st) == 0 && st.st_uid != ::geteuid();
    if (::access(name.constData(), R_OK) != 0)
        return others ? QStringLiteral("it is another user's, and you may neither read nor remove it")
                      : QStringLiteral("you may neither read nor remove it");
    return (others ? QStringLiteral("it is another user's, left by a Gavelry that is no longer running")
                   : QStringLiteral("it was left by a Gavelry that is no longer running")) +
           QStringLiteral(", and you may not remove it");
}

QString refused_text(const QString& lock_path, const QString& why,
                     const QString& cure = QStringLiteral("Remove it or make it a file you may write"))
{
    return QStringLiteral("Gavelry cannot take the lock file %1, which keeps a second Gavelry off the book: %2.\n"
                          "%3, then start Gavelry again.")
        .arg(cause::as_the_guide_names(lock_path), why, cure);
}

}

QString runtime_lock_file(const QString& book_path)
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    // Named by the file itself, so every name of the book finds it.
    struct stat st {};
    const QByteArray key_text = ::stat(QFile::encodeName(book_path).constData(), &st) == 0
                                    ? QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino))
                                    : real_path(book_path).toUtf8();
    const QByteArray key = QCryptographicHash::hash(key_text, QCryptographicHash::Sha256).toHex();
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
    refusal_.clear();
    // The file first: a second program meeting it writes nothing, not even its lock file.
    if (QFileInfo::exists(book_path) && hold_file(book_path, book_file_) == FileHold::busy)
        return Outcome::held_elsewhere;
    const QString beside = real_path(book_path) + QStringLiteral(".lock");
    Outcome outcome = Outcome::not_possible;
    if (const QString why = unusable_lock_place(beside); !why.isEmpty()) {
        refusal_ = refused_text(beside, why);
        outcome = Outcome::refused;
    } else {
        outcome = take_at(beside);
        if (outcome == Outcome::not_possible) {
            const QString runtime = runtime_lock_file(book_path);
            if (!runtime.isEmpty())
                outcome = take_at(runtime);
        }
    }
    if (outcome != Outcome::taken && outcome != Outcome::not_possible)
        release_file_hold();
    return outcome;
}

void BookLock::hold_book_file(const QString& book_path)
{
    if (book_file_ < 0)
        hold_file(book_path, book_file_);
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
        if (!lock->removeStaleLockFile() || !lock->tryLock(0)) {
            if (lock->error() != QLockFile::LockFailedError)
                return Outcome::not_possible;
            // "Already running" only where a program runs: a file it may not
            // remove is told by that cause, at every start alike.
            if (!locked_by_a_running_program(lock_path)) {
                refusal_ = refused_text(lock_path, stale_lock_cause(lock_path),
                                        QStringLiteral("Ask its owner or the computer's administrator to remove it"));
                return Outcome::refused;
            }
            return Outcome::held_elsewhere;
        }
    }
    lock_ = std::move(lock);
    return Outcome::taken;
}

bool BookLock::held() const
{
    return lock_ && lock_->isLocked();
}

void BookLock::release_file_hold()
{
    if (book_file_ >= 0)
        ::close(book_file_);
    book_file_ = -1;
}

void BookLock::release()
{
    if (lock_)
        lock_->unlock();
    lock_.reset();
    release_file_hold();
}

QString BookLock::file_name() const
{
    return lock_ ? lock_->fileName() : QString();
}

}
