#include "support/program_run.h"

#include <QStringList>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace gavelry;

namespace {

// A program a test starts, and what its check says once the test lets it go.
struct StartedCase {
    const char* name;
    QString program;
    QStringList arguments;
    // Still running when the test lets it go (it says "ready" first).
    bool runs_on;
    // How the failure's quote begins; empty where the test must not fail.
    std::string quoted;
};

// What a program wrote to its standard error, by the shell.
StartedCase said(const char* name, const char* errors, bool runs_on, std::string quoted)
{
    const QString script = QStringLiteral("printf '%s' \"$1\" >&2; ") + (runs_on ? "echo ready; exec sleep 60" : "exit 1");
    return {name, QStringLiteral("/bin/sh"), {"-c", script, "sh", QString::fromUtf8(errors)}, runs_on, std::move(quoted)};
}

}

// A program a test starts that reports under a sanitizer on its standard
// error fails that test, the report's first lines quoted from its first
// line, whether it ended by itself or still ran when the test let it go;
// the test need not look at how it ended. Qt's warnings before the report
// are left out; a program with no report fails nothing. The undefined-
// behaviour report is a real one in the sanitizer build.
TEST(StartedProgramReports, AReportOnStandardErrorFailsTheTest)
{
    const char* const warnings = "qt.qpa.xcb: QXcbConnection: XCB error: 3 (BadWindow), sequence: 1180, resource id: 4194319\n"
                                 "QSqlDatabasePrivate::removeDatabase: connection 'book' is still in use\n";
    const std::string downcast = "src/platform/ui/typed_box.cpp:88:12: runtime error: downcast of address 0x6080000a1b20 which "
                                 "does not point to an object of type 'LeavingWatch'";
    const std::string use_after_free = "==4242==ERROR: AddressSanitizer: heap-use-after-free on address 0x60b0001c2f40";
    const std::string leaks = "==4242==ERROR: LeakSanitizer: detected memory leaks";
    const std::string frames = "\n    #0 0x7f3c2a1b4c1d in gavelry::ui::watch_leaving(QLineEdit&) src/platform/ui/typed_box.cpp:88\n";
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build checks addresses and undefined behaviour together.
    const std::string overflow = "runtime error: signed integer overflow";
#else
    const std::string overflow;
#endif
    const StartedCase cases[] = {
        said("QtWarningsOnly", warnings, false, ""),
        said("AnUndefinedBehaviourReportAfterWarnings", (warnings + downcast + frames).c_str(), false, downcast),
        said("AnAddressReportWhileItStillRuns", (use_after_free + frames).c_str(), true, use_after_free),
        said("ALeakReportAtItsEnd", (std::string(warnings) + leaks + frames).c_str(), false, leaks),
        {"ABuiltProgramOverflowing", QStringLiteral(OVERFLOWING_CHILD_PROGRAM), {"overflow"}, false, overflow},
        {"ABuiltProgramRunningClean", QStringLiteral(OVERFLOWING_CHILD_PROGRAM), {}, false, ""},
    };
    for (const StartedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ::testing::TestPartResultArray failures;
        bool started = false;
        bool ready = false;
        {
            const ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            test::BuiltProgram program;
            program.start(c.program, c.arguments);
            started = program.waitForStarted(60000);
            if (c.runs_on)
                ready = test::output_until(program, "ready\n").contains("ready\n");
            else
                program.waitForFinished(60000);
        }
        ASSERT_TRUE(started);
        if (c.runs_on) {
            EXPECT_TRUE(ready);
        }
        if (c.quoted.empty()) {
            EXPECT_EQ(failures.size(), 0) << (failures.size() > 0 ? failures.GetTestPartResult(0).message() : "");
            continue;
        }
        ASSERT_EQ(failures.size(), 1);
        const std::string message = failures.GetTestPartResult(0).message();
        const std::string quote = message.substr(message.find("):\n") + 3);
        EXPECT_NE(quote.substr(0, quote.find('\n')).find(c.quoted), std::string::npos) << message;
        EXPECT_EQ(quote.find("qt.qpa.xcb"), std::string::npos) << message;
        if (c.program == QLatin1String("/bin/sh")) {
            EXPECT_NE(quote.find("#0 0x7f3c2a1b4c1d in gavelry::ui::watch_leaving"), std::string::npos) << message;
        }
    }
}
