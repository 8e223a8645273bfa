/*
 * Looks up SANE's entry points in libsane once for the run and hands every caller the same table
 * of function pointers, which the sane:: wrappers in the header call through.
 */
#include "lister/pictures/sane_calls.h"

#include "platform/loading/shared_library.h"

namespace gavelry::lister {

const SaneCalls& sane_calls()
{
    static loading::CallsOnce<SaneCalls> calls;
    return calls.get([] {
        // The environment variable can point at another library file; the second argument is the
        // caption used for the library.
        const loading::SharedLibrary library(loading::library_file("GAVELRY_SANE_LIBRARY", "libsane.so.1"),
                                             QStringLiteral("The scanner library"));
        // Value-initialised, so every pointer starts null before each symbol is looked up by name
        // below.
        SaneCalls c{};
        c.init = library.function<decltype(c.init)>("sane_init");
        c.exit = library.function<decltype(c.exit)>("sane_exit");
        c.get_devices = library.function<decltype(c.get_devices)>("sane_get_devices");
        c.open = library.function<decltype(c.open)>("sane_open");
        c.close = library.function<decltype(c.close)>("sane_close");
        c.cancel = library.function<decltype(c.cancel)>("sane_cancel");
        c.start = library.function<decltype(c.start)>("sane_start");
        c.get_parameters = library.function<decltype(c.get_parameters)>("sane_get_parameters");
        c.read = library.function<decltype(c.read)>("sane_read");
        c.get_select_fd = library.function<decltype(c.get_select_fd)>("sane_get_select_fd");
        c.strstatus = library.function<decltype(c.strstatus)>("sane_strstatus");
        return c;
    });
}

}
