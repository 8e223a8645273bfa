#pragma once

#include <QString>
#include <stdexcept>

class QSqlError;

namespace gavelry::db {

// What went wrong, so callers can tell a missing file from a broken one.
enum class DbErrorCode {
    FileNotFound,   // the database file is not there (its folder is)
    PathNotFound,   // the folder itself does not exist
    NotADatabase,   // the file exists but is no SQLite database
    NoSuchTable,
    NoSuchColumn,
    Constraint,
    Syntax,
    NoCurrentRow,   // a field was read or written with no current row
    ReadOnly,       // an edit on a record set that has no single table behind it
    Other,
};

class DbError : public std::runtime_error {
public:
    DbError(DbErrorCode code, const QString& message);

    DbErrorCode code() const { return code_; }
    QString message() const { return message_; }

    static DbError from_sql(const QSqlError& error, const QString& context = {});

private:
    DbErrorCode code_;
    QString message_;
};

}
