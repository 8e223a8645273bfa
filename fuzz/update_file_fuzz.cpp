// server.ini from the update server: whatever it holds, reading it is safe,
// and what is accepted is what may reach the Setup page.
#include "core/update_check.h"
#include "fuzz_support.h"

#include <cmath>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto file = core::parse_update_file(fuzz::bytes_of(data, size));
    if (!file)
        return 0;
    if (!std::isfinite(file->latest_version))
        fuzz::fail("an update file gave a version that is no number");
    if (file->server_names.size() != 7)
        fuzz::fail("an update file gave other than seven server names");
    for (int i = 0; i < 6; ++i) {
        if (!core::is_host_name(file->server_names[i]))
            fuzz::fail("an update file gave a server name that is no host name");
    }
    if (!core::is_ebay_https_address(file->server_names[6]))
        fuzz::fail("an update file gave a fees server off eBay's https sites");
    return 0;
}
