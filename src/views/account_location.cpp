/*
 * Reads and writes the Location column of the setup row whose Userid is the current selection's
 * account, and words the status message for a location that could not be stored. That message
 * joins refusal_reason's explanation with one of two endings, chosen by whether kept_for_retry
 * says the next command will store the value.
 */
#include "views/account_location.h"

#include "core/app_context.h"
#include "core/command_start.h"
#include "platform/db/db_error.h"

namespace gavelry::views {

QVariant account_location(core::AppContext& ctx)
{
    return ctx.db_main.scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {ctx.selection.userid});
}

void set_account_location(core::AppContext& ctx, const QVariant& location)
{
    ctx.db_main.execute(QStringLiteral("UPDATE setup SET Location = ? WHERE Userid = ?"), {location, ctx.selection.userid});
}

QString location_not_saved_yet(core::AppContext& ctx, const db::DbError& e)
{
    return QStringLiteral("The item location is not saved yet: %1.").arg(core::refusal_reason(e, ctx.db_main)) +
           (core::kept_for_retry(e, ctx.db_main) ? QStringLiteral(" It is kept on screen; the next command saves it.")
                                                 : QStringLiteral(" It is kept on screen, but this book cannot store it."));
}

}
