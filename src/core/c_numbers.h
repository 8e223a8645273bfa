#pragma once

#include <locale.h>

// Numbers that the C library writes and reads (libxlsxwriter's cells, libxml2,
// libcurl) in the C form, a point and no grouping, whatever the desktop's
// language. Qt's own formatting goes through QLocale and is not touched.
namespace gavelry::core {

// For the whole program: call right after the application object is made,
// which sets the C library's locale from LANG.
void keep_c_numbers();

// For the calling thread while it lives, whatever the program's locale has
// become since (a library may set it from LANG again).
class CNumbersHere {
public:
    CNumbersHere();
    ~CNumbersHere();
    CNumbersHere(const CNumbersHere&) = delete;
    CNumbersHere& operator=(const CNumbersHere&) = delete;

private:
    locale_t c_numbers_;
    locale_t previous_;
};

}
