/*
 * Gives a DbError's own message, else the exception's what() text read as UTF-8.
 */
#include "mail/book_cause.h"

#include "platform/db/db_error.h"

namespace gavelry::mail {

QString book_cause(const std::exception& e)
{
    if (const auto* book = dynamic_cast<const db::DbError*>(&e))
        return book->message();
    return QString::fromUtf8(e.what());
}

}
