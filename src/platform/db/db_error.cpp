#include "platform/db/db_error.h"

#include <QSqlError>

namespace gavelry::db {

DbError::DbError(DbErrorCode code, const QString& message, const QString& reason)
    : std::runtime_error(message.toStdString()), code_(code), message_(message), reason_(reason)
{
}

DbError DbError::from_sql(const QSqlError& error, const QString& context)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const int native = error.nativeErrorCode().toInt();
    DbErrorCode code = DbErrorCode::Other;
    const int primary = native & 0xff;
    // SQLite reports these through generic result codes; the text tells them apart.
    if (primary == 5 || primary == 6 || text.contains(QLatin1String("database is locked")))
        code = DbErrorCode::Busy;
    else if (primary == 8 || text.contains(QLatin1String("readonly database")))
        code = DbErrorCode::ReadOnlyFile;
    else if (primary == 13 || text.contains(QLatin1String("database or disk is full")))
        code = DbErrorCode::DiskFull;
    else if (native == 26 || text.contains(QLatin1String("not a database")))
        code = DbErrorCode::NotADatabase;
    else if ((native & 0xff) == 19 || text.contains(QLatin1String("constraint failed")))
        code = DbErrorCode::Constraint;
    else if (text.contains(QLatin1String("no such table")))
        code = DbErrorCode::NoSuchTable;
    else if (text.contains(QLatin1String("no such column")) || text.contains(QLatin1String("has no column named")))
        code = DbErrorCode::NoSuchColumn;
    else if (text.contains(QLatin1String("syntax error")) || text.contains(QLatin1String("unrecognized token")))
        code = DbErrorCode::Syntax;
    QString message = text;
    if (!context.isEmpty())
        message += QLatin1String(" (") + context + QLatin1Char(')');
    return DbError(code, message, text);
}

QString DbError::with_cause(const QString& text) const
{
    const QString why = cause();
    return why.isEmpty() ? text : text + QLatin1Char('\n') + cause_sentence(why);
}

QString cause_sentence(const QString& cause)
{
    QString sentence = cause;
    if (!sentence.isEmpty() && (sentence.size() < 2 || !sentence.at(1).isUpper()))
        sentence[0] = sentence.at(0).toUpper();
    return sentence;
}

QString DbError::cause() const
{
    switch (code_) {
    case DbErrorCode::Busy: return QStringLiteral("the book is in use by another program");
    case DbErrorCode::ReadOnlyFile: return QStringLiteral("the book is read-only");
    case DbErrorCode::DiskFull: return QStringLiteral("the disk is full");
    default: return {};
    }
}

}
