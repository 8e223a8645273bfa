// eBay's times and the clock offsets kept in the book.
#include "core/ebay_time.h"
#include "core/legacy_numbers.h"
#include "ebayapi/trading_call.h"
#include "fuzz_support.h"

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = fuzz::text_of(data, size);
    if (const auto t = ebayapi::parse_ebay_time(text)) {
        const auto again = ebayapi::parse_ebay_time(ebayapi::ebay_request_time(*t));
        if (!again || *again != *t)
            fuzz::fail("an eBay time does not read back as written");
    }
    // The stored form (GMT, whatever offset was written) reads as the same time.
    const QString stored = ebayapi::stored_ebay_time(text);
    const auto read = ebayapi::parse_ebay_time(text);
    if (stored.isEmpty() != !read || (read && ebayapi::parse_ebay_time(stored) != read))
        fuzz::fail("a stored eBay time is not the time read");
    const QDateTime now(QDate(2026, 12, 12), QTime(12, 0));
    const qsizetype half = text.size() / 2;
    core::calculate_time(now, text.left(half), text.mid(half), now);
    core::calculate_time(now, QVariant(core::leading_number(text)), QVariant(core::leading_integer(text)), now);
    return 0;
}
