#include "platform/db/book_backup.h"

#include "platform/cause/cause_words.h"
#include "platform/db/book_job.h"
#include "platform/db/book_versions.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/scratch_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <cerrno>
#include <sqlite3.h>

namespace gavelry::db {

namespace {

// The copy's own connection, closed whatever happens.
struct CopyConnection {
    sqlite3* db = nullptr;
    CopyConnection() = default;
    CopyConnection(const CopyConnection&) = delete;
    CopyConnection& operator=(const CopyConnection&) = delete;
    ~CopyConnection() { sqlite3_close_v2(db); }
};

// Why SQLite could not write the copy: the system's words where the disk
// refused it (full, or a file larger than it may be), else the book's.
DbError copy_error(sqlite3* db, int code)
{
    if (const int os_error = db ? sqlite3_system_errno(db) : 0)
        return DbError(os_error == ENOSPC ? DbErrorCode::DiskFull : DbErrorCode::Other, cause::of_os_error(os_error));
    return DbError::from_sql(QSqlError(QString(), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)),
                                       QSqlError::StatementError, QString::number(code)));
}

// A read of the book held open from the copy's first page to its last, so
// that every page comes from one state of the book, and a write meanwhile
// (another connection's) neither mixes into the copy nor starts it again.
class HeldRead {
public:
    // A transaction the connection is in holds its own read already.
    explicit HeldRead(sqlite3* db) : db_(sqlite3_get_autocommit(db) ? db : nullptr)
    {
        if (!db_)
            return;
        if (const int rc = sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            throw copy_error(db_, rc);
        }
    }
    ~HeldRead()
    {
        if (db_)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;

private:
    sqlite3* db_;
};

// Pages a step of the copy takes (4 MB of 4 KB pages), so that its count moves.
constexpr int copy_step_pages = 1024;

}

void backup_book(Database& book_db, const QString& target_path, WorkCount* count)
{
    if (QFileInfo::exists(target_path))
        throw DbError(DbErrorCode::Other, QStringLiteral("a file of that name is there already"));
    sqlite3* book = native_handle(book_db);
    if (!book)
        throw DbError(DbErrorCode::Other, QStringLiteral("the book could not be copied"));
    // Written under a hidden name that carries this process's id and named
    // only when whole: a backup killed part way leaves no file that could pass
    // for a backup, and the next backup removes what it left. The copy fills
    // an empty file, so it is private from the start.
    const QString pending = create_pending_file(target_path, 0600);
    if (pending.isEmpty()) {
        const int error = errno;
        throw DbError(error == ENOSPC ? DbErrorCode::DiskFull : DbErrorCode::PathNotFound, cause::of_os_error(error));
    }
    try {
        {
            // SQLite's backup copies the book's pages as they are, twice as
            // fast as VACUUM INTO, which builds every table and index anew.
            // No journal and no sync of its own: a copy cut short is never
            // named, and the whole one is synced before it takes its name.
            CopyConnection copy;
            if (const int rc = sqlite3_open_v2(QFile::encodeName(pending).constData(), &copy.db, SQLITE_OPEN_READWRITE, nullptr);
                rc != SQLITE_OK)
                throw copy_error(copy.db, rc);
            if (const int rc = sqlite3_exec(copy.db, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
                rc != SQLITE_OK)
                throw copy_error(copy.db, rc);
            {
                const HeldRead read(book);
                sqlite3_backup* backup = sqlite3_backup_init(copy.db, "main", book, "main");
                if (!backup)
                    throw copy_error(copy.db, sqlite3_errcode(copy.db));
                int rc = SQLITE_OK;
                while (rc == SQLITE_OK) {
                    rc = sqlite3_backup_step(backup, copy_step_pages);
                    if (count) {
                        count->total = sqlite3_backup_pagecount(backup);
                        count->done = sqlite3_backup_pagecount(backup) - sqlite3_backup_remaining(backup);
                    }
                }
                sqlite3_backup_finish(backup);
                if (rc != SQLITE_DONE)
                    throw copy_error(copy.db, rc);
            }
            // The header copied says "write-ahead log", as the book's does:
            // read once, it opens the log, whose end writes a header without
            // it. The copy then stands alone, readable where no log can be
            // made beside it (a read-only folder, a disc).
            if (const int rc = sqlite3_exec(copy.db, "SELECT count(*) FROM sqlite_master; PRAGMA journal_mode = DELETE", nullptr,
                                            nullptr, nullptr);
                rc != SQLITE_OK)
                throw copy_error(copy.db, rc);
        }
        if (const int error = put_in_place(pending, target_path, false))
            throw DbError(error == ENOSPC ? DbErrorCode::DiskFull : DbErrorCode::Other, cause::of_os_error(error));
    } catch (...) {
        // No part of a copy stays, nor a side file SQLite made beside it.
        for (const QString& file : {pending, pending + QStringLiteral("-journal"), pending + QStringLiteral("-wal"),
                                    pending + QStringLiteral("-shm")})
            QFile::remove(file);
        throw;
    }
}

}
