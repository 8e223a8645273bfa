/*
 * Forces the C form of numbers process-wide by resetting LC_NUMERIC, or for one thread through a
 * guard that installs a derived locale and restores the previous one.
 */
#include "core/c_numbers.h"

#include <clocale>
#include <stdexcept>

namespace gavelry::core {

void keep_c_numbers()
{
    std::setlocale(LC_NUMERIC, "C");
}

CNumbersHere::CNumbersHere()
{
    // The program's locale with the C form of numbers.
    const locale_t program = duplocale(LC_GLOBAL_LOCALE);
    if (program == locale_t(0))
        throw std::runtime_error("Cannot copy the program's locale");
    c_numbers_ = newlocale(LC_NUMERIC_MASK, "C", program);
    // On failure newlocale leaves the base copy untouched, so it must be freed here before
    // throwing.
    if (c_numbers_ == locale_t(0)) {
        freelocale(program);
        throw std::runtime_error("Cannot make the C form of numbers");
    }
    previous_ = uselocale(c_numbers_);
}

CNumbersHere::~CNumbersHere()
{
    // Restored before freeing, so the thread is never left on a freed locale.
    uselocale(previous_);
    freelocale(c_numbers_);
}

}
