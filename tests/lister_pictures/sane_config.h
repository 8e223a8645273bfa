#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__) && defined(SANE_TEST_BACKEND)
#include <dlfcn.h>
#endif

namespace gavelry::test {

// SANE's configuration folder: dll.conf lists the backends, test.conf sets
// up the "test" backend's devices. SANE reads SANE_CONFIG_DIR once per
// process, so every test here shares one folder and rewrites its dll.conf.
class SaneConfig {
public:
    explicit SaneConfig(const QByteArray& backends, const QByteArray& device_options = {})
    {
#if defined(__SANITIZE_ADDRESS__) && defined(SANE_TEST_BACKEND)
        keep_test_backend();
#endif
        write("dll.conf", backends);
        write("test.conf", "number_of_devices 2\nmode Color\ntest-picture \"Color pattern\"\nresolution 25\n" + device_options);
    }

private:
#if defined(__SANITIZE_ADDRESS__) && defined(SANE_TEST_BACKEND)
    // SANE's test backend leaks what it makes at its start, and sane_exit
    // unloads it: the leak sanitizer then names no library and no suppression
    // can match. Kept loaded, its leaks carry its name (tests/lsan.supp).
    static void keep_test_backend()
    {
        static void* const kept = dlopen(SANE_TEST_BACKEND, RTLD_LAZY | RTLD_NODELETE);
        (void)kept;
    }
#endif
    static QString folder()
    {
        static QTemporaryDir dir;
        // No trailing colon: only this folder, never the system's.
        static const bool set = qputenv("SANE_CONFIG_DIR", dir.path().toLocal8Bit());
        (void)set;
        return dir.path();
    }
    static void write(const char* name, const QByteArray& text)
    {
        QFile f(folder() + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
};

}
