// gy.ini: whatever a file holds, reading it is safe, and a view read from it
// is written and read back unchanged.
#include "core/saved_view_file.h"
#include "fuzz_support.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const core::GyIniRead first = core::read_gy_ini(fuzz::scratch_file("gy.ini", fuzz::bytes_of(data, size)));
    const QString copy = fuzz::scratch_folder() + QStringLiteral("/copy.ini");
    if (!core::write_gy_ini(copy, first.view))
        fuzz::fail("gy.ini could not be written");
    const core::GyIniRead second = core::read_gy_ini(copy);
    const core::SavedView& a = first.view;
    const core::SavedView& b = second.view;
    if (second.ini_read_failed || a.view_type != b.view_type || a.userid != b.userid || a.status != b.status ||
        a.query != b.query || a.site != b.site)
        fuzz::fail("a view read from gy.ini does not survive a write and a read");
    return 0;
}
