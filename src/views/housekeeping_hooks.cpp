/*
 * Shows a refused write in a critical box: the command's text, a note that the database is
 * unchanged, then the database's message.
 */
#include "views/housekeeping_hooks.h"

#include "core/app_context.h"
#include "platform/db/db_error.h"

namespace gavelry::views {

void report_book_failure(core::AppContext& ctx, const QString& what, const QString& title, const db::DbError& e)
{
    ctx.prompter.critical(e.with_cause(what + QStringLiteral("\nThe database was left as it was.\n") + e.message()), title);
}

}
