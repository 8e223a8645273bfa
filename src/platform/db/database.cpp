#include "platform/db/database.h"

#include "platform/cause/cause_words.h"
#include "platform/db/book_backup.h"
#include "platform/db/book_versions.h"

#include "platform/db/db_error.h"
#include "platform/db/distinct_rows.h"
#include "platform/db/folded_like.h"
#include "platform/db/language_order.h"
#include "platform/db/native_statement.h"
#include "platform/db/private_files.h"
#include "platform/db/recordset.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <cstring>
#include <sqlite3.h>

namespace gavelry::db {

namespace {

// A null of any kind Qt's driver stores as NULL.
bool stored_as_null(const QVariant& v)
{
    if (v.isNull())
        return true;
    switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isNull();
    case QMetaType::QByteArray: return static_cast<const QByteArray*>(v.constData())->isNull();
    case QMetaType::QDateTime: return static_cast<const QDateTime*>(v.constData())->isNull();
    case QMetaType::QDate: return static_cast<const QDate*>(v.constData())->isNull();
    case QMetaType::QTime: return static_cast<const QTime*>(v.constData())->isNull();
    case QMetaType::QUuid: return static_cast<const QUuid*>(v.constData())->isNull();
    default: return false;
    }
}

int bind_text(sqlite3_stmt* stmt, int index, const QString& text)
{
    return sqlite3_bind_text16(stmt, index, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

}

std::unique_ptr<NativeStatement> NativeStatement::prepare(const QSqlDatabase& connection, const QString& sql)
{
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    auto native = std::make_unique<NativeStatement>();
    native->db = *static_cast<sqlite3* const*>(handle.constData());
    if (!native->db)
        return nullptr;
    const void* tail = nullptr;
    const int rc = sqlite3_prepare16_v2(native->db, sql.utf16(), int(sql.size() * sizeof(char16_t)), &native->stmt, &tail);
    if (rc != SQLITE_OK)
        throw native->error(rc, sql);
    if (tail && !QString::fromUtf16(static_cast<const char16_t*>(tail)).trimmed().isEmpty())
        throw DbError(DbErrorCode::Other, QStringLiteral("Unable to execute multiple statements at a time (") + sql + QLatin1Char(')'));
    return native;
}

DbError NativeStatement::error(int code, const QString& sql) const
{
    return DbError::from_sql(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(db)), QSqlError::StatementError,
                                       QString::number(code)),
                             sql);
}

void NativeStatement::bind(int index, const QVariant& value, const QString& sql)
{
    int rc = SQLITE_OK;
    if (stored_as_null(value)) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QByteArray: {
            const auto* bytes = static_cast<const QByteArray*>(value.constData());
            rc = sqlite3_bind_blob(stmt, index, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool: rc = sqlite3_bind_int(stmt, index, value.toInt()); break;
        case QMetaType::Double: rc = sqlite3_bind_double(stmt, index, value.toDouble()); break;
        case QMetaType::UInt:
        case QMetaType::LongLong: rc = sqlite3_bind_int64(stmt, index, value.toLongLong()); break;
        case QMetaType::QDateTime: rc = bind_text(stmt, index, value.toDateTime().toString(Qt::ISODateWithMs)); break;
        case QMetaType::QTime: rc = bind_text(stmt, index, value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"))); break;
        case QMetaType::QString: {
            const auto* text = static_cast<const QString*>(value.constData());
            rc = sqlite3_bind_text16(stmt, index, text->utf16(), int(text->size() * sizeof(char16_t)), SQLITE_STATIC);
            break;
        }
        default: rc = bind_text(stmt, index, value.toString()); break;
        }
    }
    if (rc != SQLITE_OK)
        throw error(rc, sql);
}

qint64 NativeStatement::execute(const QVariantList& values, const QString& sql, QVariant& last_insert_id)
{
    if (!stmt) // only blanks or a comment
        return 0;
    // Every parameter is bound again below (the count must match), so the
    // old bindings need no clearing first.
    sqlite3_reset(stmt);
    if (sqlite3_bind_parameter_count(stmt) != values.size())
        throw DbError(DbErrorCode::Other, QStringLiteral("Parameter count mismatch (") + sql + QLatin1Char(')'));
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i], sql);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE) {
        const DbError e = error(rc, sql);
        sqlite3_reset(stmt);
        throw e;
    }
    const qint64 affected = sqlite3_changes(db);
    const qint64 id = sqlite3_last_insert_rowid(db);
    last_insert_id = id ? QVariant(id) : QVariant();
    // Done with it: no read or lock stays behind.
    sqlite3_reset(stmt);
    return affected;
}

Statement::Statement(QSqlDatabase db, const QString& sql) : sql_(sql), query_(db)
{
    query_.setForwardOnly(true);
    // Queries are read through the driver; anything else is written natively.
    const QString start = sql.trimmed().left(6);
    const bool reads = start.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
                       || start.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive);
    if (!reads)
        native_ = NativeStatement::prepare(db, sql);
    if (!native_) {
        if (!query_.prepare(sql))
            throw DbError::from_sql(query_.lastError(), sql);
        query_prepared_ = true;
    }
}

Statement::Statement(Statement&& other) noexcept
    : sql_(std::move(other.sql_)), query_(std::move(other.query_)), last_insert_id_(std::move(other.last_insert_id_)),
      native_(std::move(other.native_)), query_prepared_(other.query_prepared_)
{
}

Statement::~Statement() = default;

void Statement::bind_and_exec(const QVariantList& values)
{
    // A statement prepared natively is prepared for reading the first time it is read.
    if (!query_prepared_) {
        if (!query_.prepare(sql_))
            throw DbError::from_sql(query_.lastError(), sql_);
        query_prepared_ = true;
    }
    for (int i = 0; i < values.size(); ++i)
        query_.bindValue(i, values[i]);
    if (!query_.exec())
        throw DbError::from_sql(query_.lastError(), sql_);
}

qint64 Statement::execute(const QVariantList& values)
{
    if (native_)
        return native_->execute(values, sql_, last_insert_id_);
    bind_and_exec(values);
    const qint64 affected = query_.numRowsAffected();
    // finish() forgets the insert id, so keep it first.
    last_insert_id_ = query_.lastInsertId();
    query_.finish();
    return affected;
}

void Statement::query(const QVariantList& values)
{
    bind_and_exec(values);
}

Statement& StatementCache::get(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, std::make_unique<Statement>(db_.prepare(sql))).first;
    return *found->second;
}

bool read_without_side_files(bool folder_writable, bool left_in_write_ahead_mode)
{
    return !folder_writable && left_in_write_ahead_mode;
}

bool read_without_side_files(const QString& path)
{
    const QFileInfo info(path);
    if (QFileInfo(info.absolutePath()).isWritable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The header's read and write versions (bytes 18 and 19) are 2 in write-ahead mode.
    const QByteArray header = file.read(20);
    const bool write_ahead = header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
    return read_without_side_files(false, write_ahead);
}

QSqlDatabase Database::connect(const QString& path, bool create, bool look_only)
{
    const QString name = QStringLiteral("gavelry-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw refuses to create a file that is not there.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    // A look reads the file alone: a read-only connection would still take
    // in, roll back or rebuild the side files (a journal, a log and its
    // index) of what may be another program's file.
    const QString mode = create                                         ? QStringLiteral("?mode=rwc")
                         : look_only || read_without_side_files(path) ? QStringLiteral("?mode=ro&immutable=1")
                                                                        : QStringLiteral("?mode=rw");
    db.setDatabaseName(QStringLiteral("file:") + url.path(QUrl::FullyEncoded) + mode);
    // The window's thread waits a moment for another program's lock; work
    // on a thread of its own waits longer, from its first statement on.
    const QCoreApplication* app = QCoreApplication::instance();
    const int lock_wait = app && QThread::currentThread() != app->thread() ? own_thread_lock_wait_ms : window_lock_wait_ms;
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(lock_wait));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError::from_sql(error, path);
    }
    // A double-quoted name that no table has is an error, never read as a text.
    if (sqlite3* native = native_handle(db)) {
        sqlite3_db_config(native, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(native, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        add_distinct_rows(native);
        add_folded_like(native);
        add_language_order(native);
    }
    return db;
}

Database::Database(QSqlDatabase db, QString path)
    : db_(std::move(db)), path_(std::move(path)), connection_name_(db_.connectionName())
{
}

Database Database::open_existing(const QString& path)
{
    Database db = open_untouched(path);
    db.take_for_writing();
    return db;
}

Database Database::open_untouched(const QString& path)
{
    return open_unchecked(path, false);
}

Database Database::open_to_look(const QString& path)
{
    return open_unchecked(path, true);
}

Database Database::open_unchecked(const QString& path, bool look_only)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw DbError(DbErrorCode::PathNotFound, cause::sentence(cause::book_folder_missing()));
    if (!info.exists())
        throw DbError(DbErrorCode::FileNotFound, cause::sentence(cause::book_missing()));
    if (info.isDir())
        throw DbError(DbErrorCode::NotADatabase, cause::sentence(QStringLiteral("the book's name is that of a folder")));
    // SQLite takes an empty file for an empty database, and would write its header at the first change.
    if (info.size() == 0)
        throw DbError(DbErrorCode::NotADatabase, cause::sentence(cause::not_a_book()));
    Database db(connect(path, false, look_only), path);
    // SQLite reads the header lazily; make a file that is no database fail here.
    // A file that is no book is someone else's: it is left as it was.
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError& e) {
        throw DbError(DbErrorCode::NotADatabase, cause::sentence(e.message()), e.reason());
    }
    // A setting of this connection, nothing written to the file.
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return db;
}

void Database::take_for_writing()
{
    if (write_bar() != WriteBar::None)
        return;
    keep_file_private(path_);
    keep_file_private(path_ + QStringLiteral("-wal"));
    use_write_ahead_log();
}

void Database::check_whole()
{
    QString verdict;
    try {
        verdict = scalar(QStringLiteral("PRAGMA quick_check(1)")).toString();
    } catch (const DbError& e) {
        throw DbError(DbErrorCode::NotADatabase, cause::sentence(cause::not_a_book()), e.reason());
    }
    if (verdict != QLatin1String("ok"))
        throw DbError(DbErrorCode::NotADatabase, cause::sentence(cause::not_a_book()), verdict);
}

Database Database::open_reader(const QString& path)
{
    if (!QFileInfo(path).isFile())
        throw DbError(DbErrorCode::FileNotFound, cause::sentence(cause::book_missing()));
    Database db(connect(path, false), path);
    db.execute(QStringLiteral("PRAGMA query_only = ON"));
    db.set_lock_wait(own_thread_lock_wait_ms);
    return db;
}

void Database::set_lock_wait(int milliseconds)
{
    if (sqlite3* native = native_handle(*this))
        sqlite3_busy_timeout(native, milliseconds);
}

void Database::use_write_ahead_log()
{
    // Readers then never block a writer (a second instance, a backup), and a
    // commit needs no sync of the whole file. A book that cannot switch (a
    // read-only folder has no room for the log) keeps its journal.
    QString mode;
    try {
        mode = scalar(QStringLiteral("PRAGMA journal_mode = WAL")).toString();
    } catch (const DbError&) {
    }
    // With the log, NORMAL loses no committed row on a crash of the program;
    // only a power cut can take back the last commits. A journal needs FULL.
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        scalar(QStringLiteral("PRAGMA synchronous = NORMAL"));
        checkpoint_full_log_in_background();
    } else {
        scalar(QStringLiteral("PRAGMA synchronous = FULL"));
    }
}

void Database::checkpoint_full_log_in_background()
{
    sqlite3* native = native_handle(*this);
    if (!native)
        return;
    synchronous_ = "PRAGMA synchronous = " + scalar(QStringLiteral("PRAGMA synchronous")).toString().toLatin1();
    // Turns SQLite's own checkpoint off, then stands in for it.
    sqlite3_wal_autocheckpoint(native, 0);
    sqlite3_wal_hook(native, &Database::on_log_commit, this);
    checkpoints_in_background_ = true;
}

int Database::on_log_commit(void* self, sqlite3*, const char*, int pages)
{
    // Runs after a commit, its write lock released, never inside one of the
    // book's own transactions (a savepoint's release writes no log).
    auto* db = static_cast<Database*>(self);
    if (pages >= checkpoint_log_pages && db->checkpoint_holds_ == 0 && db->transaction_depth_ == 0)
        db->start_checkpoint();
    return SQLITE_OK;
}

Database Database::create(const QString& path, const QString& script, int user_version)
{
    const QFileInfo info(path);
    if (info.exists())
        throw DbError(DbErrorCode::Other, cause::sentence(cause::book_there_already()));
    if (!info.absoluteDir().exists() && !make_private_folder(info.absolutePath()))
        throw DbError(DbErrorCode::PathNotFound, cause::sentence(cause::book_folder_not_made()));
    // SQLite takes an empty file as a new book, and gives its journals the book's mode.
    if (!create_private_file(path))
        throw DbError(DbErrorCode::Other, cause::sentence(cause::book_not_made()));
    try {
        Database db(connect(path, true), path);
        {
            Transaction tx(db);
            db.execute_script(script);
            db.execute(QStringLiteral("PRAGMA user_version = %1").arg(user_version));
            tx.commit();
        }
        db.use_write_ahead_log();
        return db;
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

Database::Database(Database&& other) noexcept
    : db_(std::move(other.db_)), path_(std::move(other.path_)), connection_name_(std::move(other.connection_name_)),
      transaction_depth_(other.transaction_depth_), checkpoint_(std::move(other.checkpoint_)),
      checkpoints_in_background_(other.checkpoints_in_background_), checkpoint_holds_(other.checkpoint_holds_),
      synchronous_(std::move(other.synchronous_))
{
    other.db_ = QSqlDatabase();
    other.connection_name_.clear();
    other.checkpoints_in_background_ = false;
    follow_move();
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::move(other.db_);
        path_ = std::move(other.path_);
        connection_name_ = std::move(other.connection_name_);
        transaction_depth_ = other.transaction_depth_;
        checkpoint_ = std::move(other.checkpoint_);
        checkpoints_in_background_ = other.checkpoints_in_background_;
        checkpoint_holds_ = other.checkpoint_holds_;
        synchronous_ = std::move(other.synchronous_);
        other.db_ = QSqlDatabase();
        other.connection_name_.clear();
        other.checkpoints_in_background_ = false;
        follow_move();
    }
    return *this;
}

void Database::follow_move()
{
    // The log's hook points at the object that now holds the connection.
    if (!checkpoints_in_background_)
        return;
    if (sqlite3* native = native_handle(*this))
        sqlite3_wal_hook(native, &Database::on_log_commit, this);
}

Database::~Database()
{
    close();
}

void Database::checkpoint_in_background()
{
    if (connection_name_.isEmpty())
        return;
    // Whatever fails here leaves the log for the next checkpoint: nothing is lost.
    try {
        // The book's own sync level, so the copy is as safe as this connection's would be.
        synchronous_ = "PRAGMA synchronous = " + scalar(QStringLiteral("PRAGMA synchronous")).toString().toLatin1();
    } catch (...) {
        return;
    }
    start_checkpoint();
}

void Database::start_checkpoint()
{
    if (connection_name_.isEmpty() || synchronous_.isEmpty() ||
        (checkpoint_.valid() && checkpoint_.wait_for(std::chrono::seconds(0)) != std::future_status::ready))
        return;
    try {
        const QByteArray synchronous = synchronous_;
        const QByteArray file = QFile::encodeName(path_);
        checkpoint_ = std::async(std::launch::async, [file, synchronous] {
            sqlite3* own = nullptr;
            if (sqlite3_open_v2(file.constData(), &own, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) == SQLITE_OK &&
                sqlite3_exec(own, synchronous.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                sqlite3_wal_checkpoint_v2(own, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            sqlite3_close(own);
        });
    } catch (...) {
    }
}

void Database::wait_for_checkpoint()
{
    if (checkpoint_.valid())
        checkpoint_.get();
}

void Database::close()
{
    wait_for_checkpoint();
    if (connection_name_.isEmpty())
        return;
    db_.close();
    db_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection_name_);
    connection_name_.clear();
}

qint64 Database::execute(const QString& sql, const QVariantList& values)
{
    return Statement(db_, sql).execute(values);
}

void Database::execute_script(const QString& script)
{
    // Statements end with ';' at the end of a line; a trigger's body holds
    // more, so a statement ends only where SQLite takes it as complete.
    QString current;
    const auto lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("--")) || line.isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';')) && sqlite3_complete(current.toUtf8().constData()) != 0) {
            execute(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        execute(current.trimmed());
}

QVariant Database::scalar(const QString& sql, const QVariantList& values)
{
    Statement st(db_, sql);
    st.query(values);
    return st.next() ? st.value(0) : QVariant();
}

std::vector<Record> Database::rows(const QString& sql, const QVariantList& values)
{
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError::from_sql(q.lastError(), sql);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values[i]);
    if (!q.exec())
        throw DbError::from_sql(q.lastError(), sql);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names.append(rec.fieldName(i));
    auto fields = std::make_shared<const FieldList>(names);
    std::vector<Record> out;
    while (q.next()) {
        std::vector<QVariant> values_of_row;
        values_of_row.reserve(rec.count());
        for (int i = 0; i < rec.count(); ++i)
            values_of_row.push_back(q.value(i));
        out.emplace_back(fields, std::move(values_of_row));
    }
    return out;
}

Statement Database::prepare(const QString& sql)
{
    return Statement(db_, sql);
}

Recordset Database::open_recordset(const QString& sql, const QVariantList& values)
{
    return Recordset(*this, sql, values);
}

Recordset Database::open_table(const QString& table, const SqlCondition& where, const QString& order_sql)
{
    return Recordset(*this, table, where, order_sql);
}

bool Database::has_table(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                  {table}).toInt() > 0;
}

bool Database::has_column(const QString& table, const QString& column)
{
    return scalar(QStringLiteral("SELECT count(*) FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE"),
                  {table, column}).toInt() > 0;
}

qint64 Database::total_changes()
{
    // Straight on the handle: a view switch asks for it.
    const QVariant handle = db_.driver() ? db_.driver()->handle() : QVariant();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return sqlite3_total_changes64(*static_cast<sqlite3* const*>(handle.constData()));
    return scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
}

int Database::user_version()
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::backup_to(const QString& target_path)
{
    backup_book(*this, target_path);
}

QString Database::write_bar_cause(WriteBar bar)
{
    switch (bar) {
    case WriteBar::File: return cause::book_read_only();
    case WriteBar::Folder: return cause::book_folder_read_only();
    case WriteBar::None: break;
    }
    return {};
}

bool Database::log_left_unread()
{
    // The log's header alone (32 bytes) holds no change.
    constexpr qint64 log_header_size = 32;
    return db_.databaseName().endsWith(QLatin1String("immutable=1"))
           && QFileInfo(path_ + QStringLiteral("-wal")).size() > log_header_size;
}

Database::WriteBar Database::write_bar()
{
    // A book read without its side files is read-only because of its folder.
    if (db_.databaseName().endsWith(QLatin1String("immutable=1")))
        return WriteBar::Folder;
    if (sqlite3* native = native_handle(*this); native && sqlite3_db_readonly(native, "main") == 1)
        return WriteBar::File;
    if (!QFileInfo(QFileInfo(path_).absolutePath()).isWritable())
        return WriteBar::Folder;
    return WriteBar::None;
}

NoLockWait::NoLockWait(Database& db) : db_(db)
{
    before_ = db_.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    if (sqlite3* native = native_handle(db_))
        sqlite3_busy_timeout(native, 0);
}

NoLockWait::~NoLockWait()
{
    if (sqlite3* native = native_handle(db_))
        sqlite3_busy_timeout(native, before_);
}

Transaction::Transaction(Database& db) : db_(db)
{
    name_ = QStringLiteral("tx_") + QUuid::createUuid().toString(QUuid::Id128);
    // The outermost one takes the write lock at once, so it waits (busy
    // time-out) for another program's write instead of failing later when a
    // read inside it would have to turn into a write.
    if (db_.transaction_depth_ == 0)
        db_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        db_.execute(QStringLiteral("SAVEPOINT ") + name_);
    } catch (...) {
        if (db_.transaction_depth_ == 0)
            db_.execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    outermost_ = db_.transaction_depth_ == 0;
    ++db_.transaction_depth_;
}

Transaction::~Transaction()
{
    if (done_)
        return;
    --db_.transaction_depth_;
    try {
        // Back to the savepoint rather than a plain ROLLBACK, which would
        // abort the reads still open on the connection.
        db_.execute(QStringLiteral("ROLLBACK TO ") + name_);
        db_.execute(QStringLiteral("RELEASE ") + name_);
        if (outermost_)
            db_.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Nothing sensible to do in a destructor; SQLite ends the transaction with the connection.
    }
}

void Transaction::commit()
{
    db_.execute(QStringLiteral("RELEASE ") + name_);
    --db_.transaction_depth_;
    done_ = true;
    if (!outermost_)
        return;
    try {
        db_.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db_.execute(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
        throw;
    }
}

}
