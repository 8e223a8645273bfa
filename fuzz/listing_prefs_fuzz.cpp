// A listing's kept preferences as the book holds them (seller.listing_prefs),
// and the choices read back from a stored listing request of a row tagged
// before rows kept their own: each read back from what it writes.
#include "fuzz_support.h"
#include "lister/preferences/listing_preferences.h"
#include "submit/book_listing.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString footer = QString::fromStdString(in.ConsumeRandomLengthString(48));
    const QString row_description = QString::fromStdString(in.ConsumeRandomLengthString(96));
    const QString stored = QString::fromStdString(in.ConsumeRemainingBytesAsString());

    // What is read is written back as the same preferences.
    if (const auto kept = lister::read_stored_preferences(QVariant(stored))) {
        const auto again = lister::read_stored_preferences(QVariant(lister::stored_preferences(*kept)));
        if (!again || lister::stored_preferences(*again) != lister::stored_preferences(*kept))
            fuzz::fail("kept preferences written and read back differ");
        if (kept->scheduled != again->scheduled)
            fuzz::fail("the schedule choice changed on the way back");
    }

    // A stored request's choices: a schedule read is a whole local moment.
    const lister::ListingPreferences choices = submit::stored_lister_choices(stored, footer, row_description);
    if (choices.scheduled && (!choices.schedule_date.isValid() || choices.schedule_time.size() != 5))
        fuzz::fail("a schedule read from a stored request is no date and time");
    return 0;
}
