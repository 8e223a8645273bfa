// Every test program starts here: a fresh HOME and XDG folders, so no test
// touches a user's settings or data, then a QApplication for widget tests.
#include "core/c_numbers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_THREAD__)
#include <sched.h>

#include <cstdarg>

// Under ThreadSanitizer only. QProcess starts a program with clone(CLONE_VM |
// CLONE_VFORK): the child runs on the parent's memory until it execs. GCC 12's
// sanitizer handles that clone as a fork and leaves the starting thread's
// locks unseen from then on, which shows as races in every later test. Such a
// clone goes straight to glibc here: the parent is stopped until the exec, so
// there is nothing for the sanitizer to follow.
extern "C" int __clone(int (*fn)(void*), void* stack, int flags, void* arg, ...);
extern "C" int __interceptor_clone(int (*fn)(void*), void* stack, int flags, void* arg, int* parent_tid, void* tls,
                                   int* child_tid);

extern "C" int clone(int (*fn)(void*), void* stack, int flags, void* arg, ...)
{
    va_list rest;
    va_start(rest, arg);
    int* const parent_tid = va_arg(rest, int*);
    void* const tls = va_arg(rest, void*);
    int* const child_tid = va_arg(rest, int*);
    va_end(rest);
    if ((flags & CLONE_VM) && (flags & CLONE_VFORK))
        return __clone(fn, stack, flags, arg, parent_tid, tls, child_tid);
    return __interceptor_clone(fn, stack, flags, arg, parent_tid, tls, child_tid);
}
#endif

#if defined(__SANITIZE_ADDRESS__)
#include <QDir>
#include <QFile>

namespace {

// Under AddressSanitizer only. A program a test starts (the built program,
// gavelry-convert, this test program run again) writes its address and leak
// reports into a folder of this run instead of its standard error, which few
// tests read. After each test the folder must be empty: a report there fails
// the test that was running. GCC's undefined-behaviour runtime is a library
// of its own that never takes up log_path: its report stays on the child's
// standard error and ends the child with status 1 (halt_on_error), where
// BuiltProgram (support/program_run.h) finds it.
class ChildReports : public ::testing::EmptyTestEventListener {
public:
    explicit ChildReports(const QString& folder) : folder_(folder)
    {
        const QByteArray to = " log_path=" + QFile::encodeName(folder) + "/report";
        for (const char* options : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            const char* given = getenv(options);
            setenv(options, (QByteArray(given ? given : "") + to).constData(), 1);
        }
        // A leak check with nothing to say but what it left out (tests/lsan.supp) writes nothing.
        const char* leaks = getenv("LSAN_OPTIONS");
        setenv("LSAN_OPTIONS", (QByteArray(leaks ? leaks : "") + " print_suppressions=0").constData(), 1);
    }

private:
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        for (const QString& name : folder_.entryList(QDir::Files)) {
            QFile report(folder_.filePath(name));
            if (!report.open(QIODevice::ReadOnly))
                continue;
            ADD_FAILURE() << "A program started by this test reported under the sanitizer (" << name.toStdString()
                          << "):\n" << report.readAll().toStdString();
            report.remove();
        }
    }

    QDir folder_;
};

}
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    setenv("HOME", root.constData(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/.config").constData(), 1);
    setenv("XDG_DATA_HOME", (root + "/.local/share").constData(), 1);
    setenv("XDG_CACHE_HOME", (root + "/.cache").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/.runtime").constData(), 1);
    if (!getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The web engine refuses to start its sandbox as root (CI runs as root).
    // CTest's list of variables does not survive test discovery, so set it here.
    if (!getenv("QTWEBENGINE_DISABLE_SANDBOX"))
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    if (!getenv("TZ"))
        setenv("TZ", "UTC", 1);
    unsetenv("GAVELRY_PROMPT_LOG");
    unsetenv("GAVELRY_PROMPT_ANSWERS");

    QApplication app(argc, argv);
    gavelry::core::keep_c_numbers();
    QApplication::setApplicationName(QStringLiteral("gavelry"));
    ::testing::InitGoogleTest(&argc, argv);
#if defined(__SANITIZE_ADDRESS__)
    QTemporaryDir child_reports;
    if (!child_reports.isValid())
        return 2;
    // The listener list owns it from here.
    ::testing::UnitTest::GetInstance()->listeners().Append(std::make_unique<ChildReports>(child_reports.path()).release());
#endif
    return RUN_ALL_TESTS();
}
