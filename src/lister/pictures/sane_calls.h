#pragma once

#include <sane/sane.h>

namespace gavelry::lister {

// SANE's functions as found in libsane, which is opened when the first scan
// command needs it (libsane brings libusb, libudev and its backends' libraries).
struct SaneCalls {
    decltype(&::sane_init) init;
    decltype(&::sane_exit) exit;
    decltype(&::sane_get_devices) get_devices;
    decltype(&::sane_open) open;
    decltype(&::sane_close) close;
    decltype(&::sane_cancel) cancel;
    decltype(&::sane_start) start;
    decltype(&::sane_get_parameters) get_parameters;
    decltype(&::sane_read) read;
    decltype(&::sane_get_select_fd) get_select_fd;
    decltype(&::sane_strstatus) strstatus;
};

// Opens libsane on the first call (the file GAVELRY_SANE_LIBRARY names, else
// libsane.so.1) and keeps it for the run. Throws loading::LibraryMissing.
const SaneCalls& sane_calls();

// SANE's calls through the table above: sane::init for sane_init, and so on.
namespace sane {

inline SANE_Status init(SANE_Int* version, SANE_Auth_Callback authorize) { return sane_calls().init(version, authorize); }
inline void exit() { sane_calls().exit(); }
inline SANE_Status get_devices(const SANE_Device*** list, SANE_Bool local_only)
{
    return sane_calls().get_devices(list, local_only);
}
inline SANE_Status open(SANE_String_Const name, SANE_Handle* handle) { return sane_calls().open(name, handle); }
inline void close(SANE_Handle handle) { sane_calls().close(handle); }
inline void cancel(SANE_Handle handle) { sane_calls().cancel(handle); }
inline SANE_Status start(SANE_Handle handle) { return sane_calls().start(handle); }
inline SANE_Status get_parameters(SANE_Handle handle, SANE_Parameters* parameters)
{
    return sane_calls().get_parameters(handle, parameters);
}
inline SANE_Status read(SANE_Handle handle, SANE_Byte* data, SANE_Int max_length, SANE_Int* length)
{
    return sane_calls().read(handle, data, max_length, length);
}
inline SANE_Status get_select_fd(SANE_Handle handle, SANE_Int* fd) { return sane_calls().get_select_fd(handle, fd); }
inline SANE_String_Const strstatus(SANE_Status status) { return sane_calls().strstatus(status); }

}

}
