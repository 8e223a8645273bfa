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
    Busy,           // another program held a lock on the book past the busy time-out
    ReadOnlyFile,   // the book file or its folder cannot be written
    DiskFull,       // the disk has no room for the write
    Other,
};

class DbError : public std::runtime_error {
public:
    DbError(DbErrorCode code, const QString& message, const QString& reason = {});

    DbErrorCode code() const { return code_; }
    // What went wrong, in the program's words, for a box; an error SQLite
    // raised gives the cause in a plain phrase, never its own text or the
    // statement it ran.
    QString message() const { return message_; }
    // SQLite's own words, for the program's checks only: never shown.
    QString reason() const { return reason_.isEmpty() ? message_ : reason_; }
    // The cause in a person's words where one is known ("the disk is full"),
    // for the line under a box's own generic text; "" otherwise.
    QString cause() const;
    // A write the book can never take as it is (a read-only book), unlike a
    // busy or full one, which a later try may get through.
    bool lasting() const { return code_ == DbErrorCode::ReadOnlyFile; }
    // The text with the cause on a line of its own under it, when one is known.
    QString with_cause(const QString& text) const;

    static DbError from_sql(const QSqlError& error, const QString& context = {});

private:
    DbErrorCode code_;
    QString message_;
    QString reason_;
};

// A cause ("the disk is full") as a sentence of its own ("The disk is full."),
// on the line under what was not done (cause::sentence).
QString cause_sentence(const QString& cause);

}
