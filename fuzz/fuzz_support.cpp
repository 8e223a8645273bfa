/*
 * Shared helpers for the fuzz targets: a QCoreApplication made only if none exists, one temporary
 * folder for the whole run, files written into it, and a failure that prints its reason and
 * aborts.
 */
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace gavelry::fuzz {

namespace {
// These live at namespace scope because QCoreApplication keeps argc and argv for its whole life.
int argc = 1;
char name[] = "gavelry-fuzz";
char* argv[] = {name, nullptr};
}

void start_qt()
{
    // Never destroyed: at exit Qt's own globals are gone before a static would go.
    static QCoreApplication* const app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

QString scratch_folder()
{
    // Static, so every call returns the same folder.
    static QTemporaryDir dir;
    return dir.path();
}

QString scratch_file(const char* file_name, const QByteArray& bytes)
{
    const QString path = scratch_folder() + QLatin1Char('/') + QLatin1String(file_name);
    QFile file(path);
    // A short write counts as a failure.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write the scratch file");
    return path;
}

void fail(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    // Aborting makes the fuzzer keep the input as a finding.
    std::abort();
}

}
