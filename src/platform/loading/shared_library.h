#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace gavelry::loading {

// A library or plugin that is not there or lacks a function. The message
// names the library, its file and the loader's reason.
class LibraryMissing : public std::runtime_error {
public:
    explicit LibraryMissing(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// A shared library opened with dlopen. It stays mapped for the rest of the
// run: the libraries opened this way keep process-wide state (libcurl's and
// SANE's global set-up) and hand out callbacks that must stay valid.
class SharedLibrary {
public:
    // `what` names the library for people: "the network library".
    // Throws LibraryMissing.
    SharedLibrary(const QString& file, const QString& what);

    // Throws LibraryMissing when the library has no such symbol.
    void* symbol(const char* name) const;
    template <class Function>
    Function function(const char* name) const
    {
        return reinterpret_cast<Function>(symbol(name));
    }

    const QString& file() const { return file_; }

private:
    QString file_;
    QString what_;
    void* handle_ = nullptr;
};

// A library's table of functions, looked up at the first call that succeeds
// and kept for the run. Libraries with process-wide state (libcurl's, SANE's,
// libxml2's set-up) keep one such table for the process.
template <class Calls>
class CallsOnce {
public:
    // `look_up` returns the table or throws LibraryMissing, in which case the
    // next call tries again.
    template <class LookUp>
    const Calls& get(LookUp look_up)
    {
        const std::lock_guard lock(mutex_);
        if (!calls_)
            calls_ = std::make_unique<const Calls>(look_up());
        return *calls_;
    }

private:
    std::mutex mutex_;
    std::unique_ptr<const Calls> calls_;
};

// The file of a system library: the environment variable's value when set
// (another build of the library, or none at all), else the given name.
QString library_file(const char* environment_variable, const char* soname);

// Where the program's own plugins are: ../<libdir>/gavelry beside the program
// (installed, and in the build tree too), then the build tree's folder for
// test programs that do not sit in bin/.
QStringList plugin_folders();

// The plugin's full path in the first folder holding it. Throws
// LibraryMissing naming the first folder when none does.
QString plugin_file(const QString& file_name, const QString& what);

}
