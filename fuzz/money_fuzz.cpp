// Amounts as eBay and users write them, and the old program's number rules.
#include "core/legacy_numbers.h"
#include "core/money.h"
#include "fuzz_support.h"

#include <QLocale>
#include <array>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::array<QLocale, 4> locales = {QLocale(QLocale::English, QLocale::UnitedStates),
                                                   QLocale(QLocale::German, QLocale::Germany),
                                                   QLocale(QLocale::French, QLocale::France),
                                                   QLocale(QLocale::German, QLocale::Switzerland)};
    const QString text = fuzz::text_of(data, size);
    if (const auto plain = core::Money::parse_plain(text)) {
        // What the program writes reads back as the same cents.
        const auto again = core::Money::parse_plain(plain->to_plain());
        if (!again || again->to_plain() != plain->to_plain())
            fuzz::fail("an amount does not read back as written");
        plain->times(qint64(size) - 3);
        plain->plus(*plain);
        plain->to_currency_string(locales[0]);
    }
    for (const QLocale& locale : locales)
        if (const auto m = core::Money::parse(text, locale))
            m->to_number_string(locale);
    core::leading_number(text);
    core::leading_integer(text);
    core::Money::from_double(core::leading_number(text));
    return 0;
}
