/*
 * Turns a failed SQL call into a DbError. from_sql sorts SQLite's native code and text into a
 * DbErrorCode, taking the first test that matches in the order written. plain_text then turns that
 * code into a phrase in the program's words for message(), while SQLite's text is kept apart as
 * reason(). cause() gives a phrase only for the busy, read-only and full cases, using the same
 * cause words plain_text returns for them, so with_cause can tell when the message already is the
 * cause and say it once.
 */
#include "platform/db/db_error.h"

#include "platform/cause/cause_words.h"

#include <QSqlError>

namespace gavelry::db {

// what() carries the program's message; SQLite's text stays in reason_, and reason() falls back to
// the message when that is empty.
DbError::DbError(DbErrorCode code, const QString& message, const QString& reason)
    : std::runtime_error(message.toStdString()), code_(code), message_(message), reason_(reason)
{
}

namespace {

// The name SQLite's text gives after `marker` ("no such column: Price").
QString named_after(const QString& text, QLatin1String marker)
{
    const qsizetype at = text.indexOf(marker);
    // Takes the first space-separated word after the marker, so "no such column: Price in query"
    // gives "Price"; no marker, or nothing after it, gives an empty name, which callers meet with
    // a generic phrase.
    return at < 0 ? QString() : text.mid(at + marker.size()).section(QLatin1Char(' '), 0, 0).trimmed();
}

QString plain_text(DbErrorCode code, int native, const QString& text)
{
    switch (code) {
    case DbErrorCode::Busy: return cause::book_busy();
    case DbErrorCode::ReadOnlyFile: return cause::book_read_only();
    case DbErrorCode::DiskFull: return cause::disk_full();
    case DbErrorCode::NotADatabase: return cause::not_a_book();
    case DbErrorCode::NoSuchTable: {
        const QString name = named_after(text, QLatin1String("no such table: "));
        return name.isEmpty() ? QStringLiteral("the book lacks a table this program needs")
                              : cause::book_lacks_table(name);
    }
    case DbErrorCode::NoSuchColumn: {
        QString name = named_after(text, QLatin1String("no such column: "));
        // Some statements word a missing column as "has no column named", so that marker is tried
        // when the first finds nothing.
        if (name.isEmpty())
            name = named_after(text, QLatin1String("has no column named "));
        return name.isEmpty() ? QStringLiteral("the book lacks a field this program needs")
                              : QStringLiteral("the book has no field %1").arg(name);
    }
    case DbErrorCode::Constraint:
        if (text.contains(QLatin1String("UNIQUE")) || text.contains(QLatin1String("PRIMARY KEY")))
            return QStringLiteral("the book already holds an entry with the same key");
        if (text.contains(QLatin1String("NOT NULL")))
            return QStringLiteral("a value the book requires is missing");
        return QStringLiteral("a value breaks a rule of the book");
    case DbErrorCode::Syntax: return QStringLiteral("the book could not read the program's request");
    default: break;
    }
    // Codes with no phrase of their own end here: an overflow is known only by its text, then the
    // primary code in the low byte picks a phrase, and any other nonzero code is shown as a
    // number.
    if (text.contains(QLatin1String("integer overflow")))
        return QStringLiteral("a sum in the book is too large to add up");
    switch (native & 0xff) {
    case 10: return QStringLiteral("the book could not be read from or written to the disk");
    case 11: return QStringLiteral("the book file is damaged");
    case 14: return QStringLiteral("the book file could not be opened");
    default:
        return native == 0 ? QStringLiteral("the book could not do it")
                           : QStringLiteral("the book could not do it (error %1)").arg(native);
    }
}

}

DbError DbError::from_sql(const QSqlError& error, const QString& context)
{
    // databaseText is SQLite's own message; text() is used only when the driver gave none.
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // A missing or non-numeric native code reads as 0, which matches no code test below, so only
    // the text can classify it.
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
    // The box says it in the program's words; SQLite's own text, and the
    // statement it ran, stay out of it.
    Q_UNUSED(context);
    return DbError(code, plain_text(code, native, text), text);
}

QString DbError::with_cause(const QString& text) const
{
    const QString why = cause();
    if (why.isEmpty()) {
        // A message on the text's last line of its own is its cause, read as a sentence.
        if (!message_.isEmpty() && text.endsWith(QLatin1Char('\n') + message_))
            return text.chopped(message_.size()) + cause_sentence(message_);
        return text;
    }
    // A text that already ends with the cause (its message was the cause)
    // says it once; on a line of its own it starts a sentence.
    if (text.endsWith(why)) {
        const QString head = text.chopped(why.size());
        // A cause standing alone on the last line is replaced by its sentence form; one that only
        // ends a longer line is left as the text has it.
        return head.isEmpty() || head.endsWith(QLatin1Char('\n')) ? head + cause_sentence(why) : text;
    }
    // Otherwise the cause goes on a new line: "Could not save" becomes "Could not save" plus a
    // line break plus the cause sentence.
    return text + QLatin1Char('\n') + cause_sentence(why);
}

QString cause_sentence(const QString& cause)
{
    return cause::sentence(cause);
}

QString DbError::cause() const
{
    switch (code_) {
    case DbErrorCode::Busy: return cause::book_busy();
    case DbErrorCode::ReadOnlyFile: return cause::book_read_only();
    case DbErrorCode::DiskFull: return cause::disk_full();
    // Every other code has no cause line, so with_cause leaves its text as is unless the message
    // itself closes the text.
    default: return {};
    }
}

}
