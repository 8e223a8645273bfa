// A listing duration as a user types it: only the list's entries are read,
// and each reads back as itself with a code of eBay's.
#include "core/listing_duration.h"
#include "fuzz_support.h"

#include <algorithm>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text_of(data, size);
    const auto read = core::read_listing_duration(text);
    if (read) {
        if (std::none_of(core::listing_durations.begin(), core::listing_durations.end(),
                         [&read](const char* entry) { return *read == QLatin1String(entry); }))
            fuzz::fail("a duration the list does not offer was read");
        if (core::read_listing_duration(*read) != read)
            fuzz::fail("a duration does not read back as itself");
    }
    if (core::listing_duration_code(text).has_value() != read.has_value())
        fuzz::fail("a duration read without a code, or a code without a duration");
    const auto row = core::row_listing_duration(text);
    if (text.trimmed().isEmpty() ? row != QLatin1String(core::default_listing_duration) : row != read)
        fuzz::fail("a row lists for another duration than its Length reads as");
    return 0;
}
