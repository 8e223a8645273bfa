// The account statement (GetAccount) reply: the check every reply passes and
// the page read from it.
#include "buyerimport/account_statement.h"
#include "ebayapi/legacy_xml_api.h"
#include "fuzz_support.h"

#include <cmath>

using namespace gavelry;

// Runs once per input: the bytes must first pass as a legacy reply, and only then is the account
// page read from its document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ebayapi::LegacyReply reply;
    try {
        reply = ebayapi::read_legacy_reply(fuzz::bytes_of(data, size));
    } catch (const net::TransportError& e) {
        // Any refusal of the input must carry a reason in its detail text.
        if (e.detail().isEmpty())
            fuzz::fail("an unreadable account reply has no reason");
        return 0;
    }
    const buyerimport::AccountPage page = buyerimport::read_account_page(*reply.document);
    // Page numbers count only when an Account element was found.
    if ((page.page_number || page.total_pages) && !page.has_account)
        fuzz::fail("page numbers read without an Account element");
    if (page.page_number && (*page.page_number < 0 || *page.page_number > 32768))
        fuzz::fail("a page number out of range");
    // The page count is a floating value, so NaN and infinities are refused along with negatives.
    if (page.total_pages && !(std::isfinite(*page.total_pages) && *page.total_pages >= 0))
        fuzz::fail("a page count that is not a finite count");
    for (const buyerimport::AccountEntry& entry : page.entries) {
        if (entry.debit < core::Money())
            fuzz::fail("a negative debit");
        // Each conversion runs only to exercise whatever amounts were read; the results are
        // dropped.
        entry.debit.to_plain();
        entry.credit.to_plain();
    }
    return 0;
}
