/*
 * Decides whether the web engine may start for this effective user and environment, and gives the
 * message shown when it may not.
 */
#include "platform/browser/engine_sandbox.h"

#include <QStringList>

namespace gavelry::web {

bool web_engine_may_start(uid_t effective_user, const QProcessEnvironment& environment)
{
    if (effective_user != 0)
        return true;
    // The engine takes the variable being set, whatever its value.
    if (environment.contains(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX")))
        return true;
    // For example, "--foo --no-sandbox" splits into two flags and passes, but "--no-sandbox=1"
    // does not, since only the exact word counts.
    const QStringList flags = environment.value(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return flags.contains(QStringLiteral("--no-sandbox"));
}

QString web_engine_as_root_text()
{
    return QStringLiteral("Gavelry is running as root, and the web engine does not run as root with its sandbox on, so "
                          "web pages cannot be shown. Start Gavelry as your own user, or set "
                          "QTWEBENGINE_DISABLE_SANDBOX=1 knowingly (pages then run without the sandbox). "
                          "Every other page works as usual.");
}

}
