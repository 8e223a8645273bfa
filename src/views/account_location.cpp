#include "views/account_location.h"

#include "core/app_context.h"

namespace gavelry::views {

QVariant account_location(core::AppContext& ctx)
{
    return ctx.db_main.scalar(QStringLiteral("SELECT Location FROM setup WHERE Userid = ?"), {ctx.selection.userid});
}

void set_account_location(core::AppContext& ctx, const QVariant& location)
{
    ctx.db_main.execute(QStringLiteral("UPDATE setup SET Location = ? WHERE Userid = ?"), {location, ctx.selection.userid});
}

}
