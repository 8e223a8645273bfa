// The category file and the category update file of every site.
#include "fuzz_support.h"
#include "lister/categories/category_file.h"

#include <QLocale>
#include <array>

using namespace gavelry;
using lister::CategoryFileContent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static so the two locales are built once for the whole run; each update date is read under
    // both the US English and the German conventions.
    static const std::array<QLocale, 2> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                                   QLocale(QLocale::German, QLocale::Germany)};
    // The bytes go in with their size, so the reader needs no terminating zero.
    const char* text = reinterpret_cast<const char*>(data);

    const CategoryFileContent content = lister::parse_category_file(text, size);
    switch (content.state) {
    case CategoryFileContent::State::Read:
        // A read file must hold at least one entry and no reason.
        if (content.entries.empty() || !content.problem.reason.isEmpty())
            fuzz::fail("a category file read with no entries or with a problem");
        // Any entry without a parent must sit at level 1.
        for (const lister::CategoryEntry& entry : content.entries)
            if (!entry.parent && entry.level != 1)
                fuzz::fail("a category below the top without a parent");
        break;
    case CategoryFileContent::State::NotFound:
        // A file that is not found holds neither entries nor a problem.
        if (!content.entries.empty() || !content.problem.reason.isEmpty())
            fuzz::fail("a category file not found yet with entries or a problem");
        break;
    case CategoryFileContent::State::Refused:
        if (!content.entries.empty())
            fuzz::fail("a refused category file keeps entries");
        // A refusal names a reason and an element numbered from 1.
        if (content.problem.reason.isEmpty() || content.problem.element < 1)
            fuzz::fail("a refused category file without a reason or an element");
        break;
    }

    // Two element names times two locales gives four readings of the same bytes.
    for (const char* element : {"Categories", "Category"}) {
        for (const QLocale& locale : locales) {
            const lister::CategoryUpdateDate update = lister::parse_update_date(text, size, element, locale);
            // A problem rules out a date and must itself name a reason and an element of at least
            // 1.
            if (update.problem && (update.date || update.problem->reason.isEmpty() || update.problem->element < 1))
                fuzz::fail("a refused update date with a date, or without a reason or an element");
            if (update.date && !update.date->isValid())
                fuzz::fail("an update date that is no date");
        }
    }
    return 0;
}
