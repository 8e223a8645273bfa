/*
 * For each of the three menu names, the matching action under the window runs api_menu_run with
 * that name; a missing action is skipped.
 */
#include "app/utility_menu.h"

#include "core/app_context.h"
#include "ebayapi/api_menu.h"

#include <QAction>
#include <QWidget>

namespace gavelry::app {

UtilityMenu::UtilityMenu(core::AppContext& ctx, QWidget& window) : credentials_(ctx), calls_(ctx, credentials_)
{
    for (const char* name : {"api_calls", "getreturnURL", "setreturnURL"}) {
        // The name is copied into a QString, so the lambda holds its own text.
        if (auto* item = window.findChild<QAction*>(QLatin1String(name)))
            ctx.commands.wire(item, &QAction::triggered, core::CommandKind::stores,
                              [this, name = QString::fromLatin1(name)] { ebayapi::api_menu_run(calls_, name); });
    }
}

}
