/*
 * Opens system libraries and the program's plugins with dlopen and finds their functions, turning
 * every failure into LibraryMissing with a message that names the library for people. library_file
 * picks the file from an environment variable or a default name, and plugin_file searches
 * plugin_folders in order for the first match.
 */
#include "platform/loading/shared_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace gavelry::loading {

SharedLibrary::SharedLibrary(const QString& file, const QString& what)
    : file_(file)
    , what_(what)
{
    const QByteArray name = QFile::encodeName(file);
    // RTLD_NODELETE: see the class comment; RTLD_LOCAL keeps the library's
    // names out of every later lookup.
    handle_ = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!handle_) {
        // dlerror is read at once, because the next dl call replaces the reason it holds.
        const char* reason = dlerror();
        throw LibraryMissing(QStringLiteral("%1 (%2) could not be loaded: %3")
                                 .arg(what_, file_, QString::fromLocal8Bit(reason ? reason : "unknown reason")));
    }
}

void* SharedLibrary::symbol(const char* name) const
{
    // Clears any earlier error before the lookup. A symbol found with a null value is also treated
    // as missing.
    dlerror();
    void* found = dlsym(handle_, name);
    if (!found)
        throw LibraryMissing(QStringLiteral("%1 (%2) lacks %3; it is too old or not the one this program needs.")
                                 .arg(what_, file_, QLatin1String(name)));
    return found;
}

QString library_file(const char* environment_variable, const char* soname)
{
    const QByteArray chosen = qgetenv(environment_variable);
    // An empty variable counts as unset, so the default name is used.
    return chosen.isEmpty() ? QString::fromLatin1(soname) : QFile::decodeName(chosen);
}

QStringList plugin_folders()
{
    QStringList folders;
    // Without a QCoreApplication the program's folder is unknown, so only the build folder is
    // searched.
    if (QCoreApplication::instance())
        folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(GAVELRY_PLUGIN_FROM_BIN));
    folders << QStringLiteral(GAVELRY_BUILD_PLUGIN_DIR);
    return folders;
}

QString plugin_file(const QString& file_name, const QString& what)
{
    const QStringList folders = plugin_folders();
    for (const QString& folder : folders) {
        const QString file = QDir(folder).filePath(file_name);
        if (QFile::exists(file))
            return file;
    }
    // folders is never empty, because the build folder is always added; the message names only the
    // first folder.
    throw LibraryMissing(QStringLiteral("%1 could not be loaded: %2 is missing from %3")
                             .arg(what, file_name, QDir::cleanPath(folders.front())));
}

}
