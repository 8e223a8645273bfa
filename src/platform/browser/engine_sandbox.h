#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <sys/types.h>

namespace gavelry::web {

// Whether a process of this effective user, with this environment, may start
// the web engine. Its sandbox does not run as root, and then the engine ends
// the whole program without a word; so as root the sandbox must have been
// switched off (QTWEBENGINE_DISABLE_SANDBOX set, or --no-sandbox among
// QTWEBENGINE_CHROMIUM_FLAGS) by the user.
bool web_engine_may_start(uid_t effective_user, const QProcessEnvironment& environment);

// Why the engine was not started, and how to go on.
QString web_engine_as_root_text();

}
