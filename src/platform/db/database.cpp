#include "platform/db/database.h"

#include "platform/db/db_error.h"
#include "platform/db/private_files.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>
#include <QUuid>

namespace gavelry::db {

Statement::Statement(QSqlDatabase db, const QString& sql) : sql_(sql), query_(db)
{
    query_.setForwardOnly(true);
    if (!query_.prepare(sql))
        throw DbError::from_sql(query_.lastError(), sql);
}

void Statement::bind_and_exec(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query_.bindValue(i, values[i]);
    if (!query_.exec())
        throw DbError::from_sql(query_.lastError(), sql_);
}

qint64 Statement::execute(const QVariantList& values)
{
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

QSqlDatabase Database::connect(const QString& path, bool create)
{
    const QString name = QStringLiteral("gavelry-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    // mode=rw refuses to create a file that is not there.
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    db.setDatabaseName(QStringLiteral("file:") + url.path(QUrl::FullyEncoded)
                       + (create ? QStringLiteral("?mode=rwc") : QStringLiteral("?mode=rw")));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QSqlError error = db.lastError();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError::from_sql(error, path);
    }
    return db;
}

Database::Database(QSqlDatabase db, QString path)
    : db_(std::move(db)), path_(std::move(path)), connection_name_(db_.connectionName())
{
}

Database Database::open_existing(const QString& path)
{
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        throw DbError(DbErrorCode::PathNotFound, QStringLiteral("Path not found: ") + info.absolutePath());
    if (!info.exists())
        throw DbError(DbErrorCode::FileNotFound, QStringLiteral("Could not find file '") + path + QLatin1Char('\''));
    if (info.isDir())
        throw DbError(DbErrorCode::NotADatabase, QStringLiteral("'") + path + QStringLiteral("' is a folder, not a database file"));
    Database db(connect(path, false), path);
    keep_file_private(path);
    keep_file_private(path + QStringLiteral("-wal"));
    // SQLite reads the header lazily; make a file that is no database fail here.
    try {
        db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DbError& e) {
        throw DbError(DbErrorCode::NotADatabase, QStringLiteral("Unrecognized database format '") + path + QStringLiteral("': ") + e.message());
    }
    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    db.scalar(QStringLiteral("PRAGMA synchronous = FULL"));
    return db;
}

Database Database::create(const QString& path, const QString& script, int user_version)
{
    const QFileInfo info(path);
    if (info.exists())
        throw DbError(DbErrorCode::Other, QStringLiteral("Will not overwrite the existing file '") + path + QLatin1Char('\''));
    if (!info.absoluteDir().exists() && !make_private_folder(info.absolutePath()))
        throw DbError(DbErrorCode::PathNotFound, QStringLiteral("Cannot create the folder ") + info.absolutePath());
    // SQLite takes an empty file as a new book, and gives its journals the book's mode.
    if (!create_private_file(path))
        throw DbError(DbErrorCode::Other, QStringLiteral("Cannot create the file '") + path + QLatin1Char('\''));
    try {
        Database db(connect(path, true), path);
        {
            Transaction tx(db);
            db.execute_script(script);
            db.execute(QStringLiteral("PRAGMA user_version = %1").arg(user_version));
            tx.commit();
        }
        return db;
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

Database::Database(Database&& other) noexcept
    : db_(std::move(other.db_)), path_(std::move(other.path_)), connection_name_(std::move(other.connection_name_))
{
    other.db_ = QSqlDatabase();
    other.connection_name_.clear();
}

Database& Database::operator=(Database&& other) noexcept
{
    if (this != &other) {
        close();
        db_ = std::move(other.db_);
        path_ = std::move(other.path_);
        connection_name_ = std::move(other.connection_name_);
        other.db_ = QSqlDatabase();
        other.connection_name_.clear();
    }
    return *this;
}

Database::~Database()
{
    close();
}

void Database::close()
{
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
    // Statements end with ';' at the end of a line; none of ours holds one inside.
    QString current;
    const auto lines = script.split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("--")) || line.isEmpty())
            continue;
        current += raw + QLatin1Char('\n');
        if (line.endsWith(QLatin1Char(';'))) {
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

int Database::user_version()
{
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::backup_to(const QString& target_path)
{
    if (QFileInfo::exists(target_path))
        throw DbError(DbErrorCode::Other, QStringLiteral("Will not overwrite the existing file '") + target_path + QLatin1Char('\''));
    // VACUUM INTO fills an empty file, so the copy is private from the start.
    if (!create_private_file(target_path))
        throw DbError(DbErrorCode::PathNotFound, QStringLiteral("Cannot create the file '") + target_path + QLatin1Char('\''));
    // VACUUM INTO writes a consistent copy of the open database.
    try {
        execute(QStringLiteral("VACUUM INTO ?"), {target_path});
    } catch (...) {
        // A failed copy leaves nothing that could pass for a backup.
        QFile::remove(target_path);
        throw;
    }
}

Transaction::Transaction(Database& db) : db_(db)
{
    name_ = QStringLiteral("tx_") + QUuid::createUuid().toString(QUuid::Id128);
    db_.execute(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        db_.execute(QStringLiteral("ROLLBACK TO ") + name_);
        db_.execute(QStringLiteral("RELEASE ") + name_);
    } catch (...) {
        // Nothing sensible to do in a destructor; SQLite ends the transaction with the connection.
    }
}

void Transaction::commit()
{
    db_.execute(QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

}
