/*
 * Runs web_engine_may_start over a table of user ids and environments: as user 1000 the engine may
 * start, while as root (user 0) it may start only when QTWEBENGINE_DISABLE_SANDBOX is set, even to
 * an empty value, or when --no-sandbox stands as a whole flag in QTWEBENGINE_CHROMIUM_FLAGS.
 */
#include "platform/browser/engine_sandbox.h"

#include <gtest/gtest.h>

using gavelry::web::web_engine_may_start;

namespace {

TEST(WebEngineSandbox, AsRootTheEngineStartsOnlyWithItsSandboxSwitchedOff)
{
    struct Case {
        const char* name;
        uid_t user;
        std::vector<std::pair<const char*, const char*>> environment;
        bool may_start;
    };
    // The last two cases show the match is exact: "--no-sandboxes" is another flag, and the right
    // flag under another variable name counts for nothing.
    const Case cases[] = {
        {"own user", 1000, {}, true},
        {"own user, chromium flags", 1000, {{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu"}}, true},
        {"root", 0, {}, false},
        {"root, variable 1", 0, {{"QTWEBENGINE_DISABLE_SANDBOX", "1"}}, true},
        // The engine takes the variable being there, whatever it holds.
        {"root, variable empty", 0, {{"QTWEBENGINE_DISABLE_SANDBOX", ""}}, true},
        {"root, no-sandbox among the flags", 0, {{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox"}}, true},
        {"root, other flags", 0, {{"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandboxes"}}, false},
        {"root, no-sandbox in another variable", 0, {{"QT_WEBENGINE_FLAGS", "--no-sandbox"}}, false},
    };
    for (const Case& c : cases) {
        // A fresh, empty environment for each case, so no variable from the test process reaches
        // the check.
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.environment)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(web_engine_may_start(c.user, environment), c.may_start) << c.name;
    }
}

}
