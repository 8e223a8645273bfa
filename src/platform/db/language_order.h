#pragma once

#include <QLocale>
#include <QString>

struct sqlite3;

namespace gavelry::db {

// The name of the text order that follows the user's language, for
// "COLLATE": texts compared as the desktop's language orders them ("Über"
// with U in German and English, "Öl" after "Zebra" in Swedish), without
// regard to case.
inline constexpr char language_collation[] = "user_language";

// Adds that order to this connection, for `locale`'s collation (every
// connection the book opens has it, for QLocale()'s: the desktop's
// language unless a test sets another).
void add_language_order(sqlite3* db, const QLocale& locale = QLocale());

// `expression COLLATE user_language`.
QString in_language_order(const QString& expression);

}
