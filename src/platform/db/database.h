#pragma once

#include "platform/db/record.h"
#include "platform/db/sql_condition.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;

namespace gavelry::db {

class Database;
class Recordset;

struct NativeStatement;

// A prepared statement for loops that run one statement many times.
class Statement {
public:
    Statement(QSqlDatabase db, const QString& sql);
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    // Binds the values in placeholder order and runs it. Returns rows affected.
    qint64 execute(const QVariantList& values = {});
    // Runs it as a query; then next()/value() read the rows.
    void query(const QVariantList& values = {});
    bool next() { return query_.next(); }
    QVariant value(int i) const { return query_.value(i); }
    // Ends a query before its last row, so it holds no read.
    void finish() { query_.finish(); }
    // The rowid of the last row that execute() inserted.
    QVariant last_insert_id() const { return last_insert_id_; }

private:
    void bind_and_exec(const QVariantList& values);

    QString sql_;
    QSqlQuery query_;
    QVariant last_insert_id_;
    // Writes go to SQLite directly where the connection allows: binding
    // through the driver costs more than the write itself in an import.
    std::unique_ptr<NativeStatement> native_;
    bool query_prepared_ = false;
};

// Statements kept by their SQL, for a run that uses a few of them many times.
class StatementCache {
public:
    explicit StatementCache(Database& db) : db_(db) {}
    // Prepared the first time this SQL is asked for.
    Statement& get(const QString& sql);

private:
    Database& db_;
    std::map<QString, std::unique_ptr<Statement>> statements_;
};

// How long a statement waits for another program's lock before it fails.
// A connection starts with the window's moment: the seller types and moves
// on the window's thread, which never stops for seconds. Long work on a
// thread and connection of its own (a purge, a backup, a report) waits longer.
inline constexpr int window_lock_wait_ms = 250;
inline constexpr int own_thread_lock_wait_ms = 5000;

// A book left in write-ahead mode in a folder the program cannot write is
// read without its side files (opened immutable): SQLite can neither make
// them there nor read the book through them.
bool read_without_side_files(bool folder_writable, bool left_in_write_ahead_mode);
// The same for the file at `path`, from its folder and its header.
bool read_without_side_files(const QString& path);

// The one open connection to a book file.
class Database {
public:
    // Opens an existing book for the program's writes (open_untouched, then
    // take_for_writing); never creates one. Throws DbError: PathNotFound,
    // FileNotFound, NotADatabase.
    static Database open_existing(const QString& path);
    // Opens an existing file and writes nothing to it, nor changes its mode:
    // until the caller knows it is a book of this program, it may be another
    // program's. An empty file or one SQLite cannot read throws NotADatabase.
    static Database open_untouched(const QString& path);
    // The same on a connection that cannot write at all and reads the file
    // alone: no journal beside it is rolled back, no log taken in or removed,
    // no log index rebuilt. For what is checked before anything opens the
    // file for writing.
    static Database open_to_look(const QString& path);
    // Reads every page (SQLite's quick check): a book damaged inside throws
    // NotADatabase.
    void check_whole();
    // Readies a file known to be a book for the program's writes: private
    // mode, write-ahead log. A book the program can never write is left as
    // it is.
    void take_for_writing();
    // A second connection to an open book, for reading on a thread of its
    // own (a connection belongs to the thread that opened it); it refuses
    // writes and waits own_thread_lock_wait_ms for a lock.
    static Database open_reader(const QString& path);

    // How long this connection's statements wait for another program's lock.
    void set_lock_wait(int milliseconds);
    // Creates a new file with the given script run inside one transaction.
    // Refuses to touch a file that exists.
    static Database create(const QString& path, const QString& script, int user_version);

    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    const QString& path() const { return path_; }

    // Runs one statement with bound values; returns the affected-row count.
    qint64 execute(const QString& sql, const QVariantList& values = {});
    // Runs a script of statements separated by ';' at line ends.
    void execute_script(const QString& script);
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Every row of a query, read at once (for small results).
    std::vector<Record> rows(const QString& sql, const QVariantList& values = {});
    Statement prepare(const QString& sql);

    // A read-only record set over any query.
    Recordset open_recordset(const QString& sql, const QVariantList& values = {});
    // An editable record set over one table.
    Recordset open_table(const QString& table, const SqlCondition& where = {}, const QString& order_sql = {});

    // What keeps the program from ever writing this book: the file opened
    // for reading only, or a folder that takes no journal beside it.
    enum class WriteBar { None, File, Folder };
    WriteBar write_bar();
    // Why, in the program's words (cause::); "" for None.
    static QString write_bar_cause(WriteBar bar);
    // A book read without its side files while its log holds changes not yet
    // in the book: those changes are not shown.
    bool log_left_unread();

    bool has_table(const QString& table);
    // Rows changed through this connection since it opened.
    qint64 total_changes();
    bool has_column(const QString& table, const QString& column);
    int user_version();

    // Copies the whole book to another file through SQLite's backup, so an
    // open database is copied consistently.
    void backup_to(const QString& target_path);

    QSqlDatabase& connection() { return db_; }

    // Copies the write-ahead log back into the book on a connection and
    // thread of its own, so the command that wrote it ends without waiting;
    // a passive checkpoint, which neither waits for nor holds up this
    // connection's reads and writes. One runs at a time; closing waits for it.
    void checkpoint_in_background();
    // Waits for a checkpoint started above.
    void wait_for_checkpoint();
    // While held (a run of many small commits), a full log waits for the
    // holder's own checkpoint; calls nest.
    void hold_checkpoints() { ++checkpoint_holds_; }
    void release_checkpoints() { --checkpoint_holds_; }

    // Pages the log may hold before a commit asks for a checkpoint in the
    // background (SQLite's own threshold).
    static constexpr int checkpoint_log_pages = 1000;

private:
    friend class Transaction;
    Database(QSqlDatabase db, QString path);
    void use_write_ahead_log();
    // The committing connection never checkpoints on its own: a full log
    // starts checkpoint_in_background instead, so no sync of the book
    // stalls the thread that committed.
    void checkpoint_full_log_in_background();
    static int on_log_commit(void* self, sqlite3* connection, const char* schema, int pages);
    void start_checkpoint();
    void follow_move();
    static QSqlDatabase connect(const QString& path, bool create, bool look_only = false);
    static Database open_unchecked(const QString& path, bool look_only);
    void close();

    QSqlDatabase db_;
    QString path_;
    QString connection_name_;
    int transaction_depth_ = 0;
    std::future<void> checkpoint_;
    // Set once the log's checkpoints are handed to the background.
    bool checkpoints_in_background_ = false;
    int checkpoint_holds_ = 0;
    // The book's sync level, read when the log is set up: a commit's hook may
    // run no statement on its connection.
    QByteArray synchronous_;
};

// While it lives, a statement that meets another program's lock fails at
// once instead of waiting for it.
class NoLockWait {
public:
    explicit NoLockWait(Database& db);
    ~NoLockWait();
    NoLockWait(const NoLockWait&) = delete;
    NoLockWait& operator=(const NoLockWait&) = delete;

private:
    Database& db_;
    int before_ = 0;
};

// RAII write transaction; savepoints make it nest. Rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    QString name_;
    bool outermost_ = false;
    bool done_ = false;
};

}
