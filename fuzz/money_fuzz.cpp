// Amounts as eBay and users write them, and the old program's number rules.
#include "core/legacy_numbers.h"
#include "core/money.h"
#include "core/typed_numbers.h"
#include "fuzz_support.h"

#include <QLocale>
#include <array>

using namespace gavelry;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Group marks of every kind, the currency sign on either side, right to
    // left text with its own digits and minus, and lakh grouping.
    static const std::array<QLocale, 8> locales = {
        QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany),
        QLocale(QLocale::French, QLocale::France),        QLocale(QLocale::German, QLocale::Switzerland),
        QLocale(QLocale::Arabic, QLocale::Egypt),         QLocale(QLocale::Persian, QLocale::Iran),
        QLocale(QLocale::Hindi, QLocale::India),          QLocale(QLocale::Spanish, QLocale::Spain)};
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
    for (const QLocale& locale : locales) {
        const auto typed = core::typed_amount(text, locale);
        // What the program shows of a typed amount reads back as the cents it
        // shows (below 2^53 ten-thousandths, where the shown form is exact).
        if (typed && typed->units() < (qint64(1) << 53) && typed->units() > -(qint64(1) << 53)) {
            const auto cents = core::Money::parse_plain(typed->to_plain());
            for (const QString& shown : {typed->to_currency_string(locale), typed->to_number_string(locale)})
                if (core::typed_amount(shown, locale) != cents)
                    fuzz::fail("a shown amount does not read back as itself");
        }
        // Beside a row of a known currency the amount reads back in that
        // currency's sign, and never as another currency's.
        static const std::array<QString, 3> signs = {QStringLiteral("\u20ac"), QStringLiteral("\u00a3"), QStringLiteral("C$")};
        for (size_t s = 0; s < signs.size(); ++s) {
            const auto read = core::typed_amount(text, locale, signs[s]);
            if (!read || read->units() >= (qint64(1) << 53) || read->units() <= -(qint64(1) << 53))
                continue;
            const QString shown = read->to_currency_string(locale, signs[s]);
            if (core::typed_amount(shown, locale, signs[s]) != core::Money::parse_plain(read->to_plain()))
                fuzz::fail("an amount shown in its row's currency does not read back as itself");
            if (core::typed_amount(shown, locale, signs[(s + 1) % signs.size()]))
                fuzz::fail("an amount in one currency's sign is read as another's");
        }
        if (const auto whole = core::typed_whole_number(text, locale, -2147483648LL, 2147483647LL))
            if (core::typed_whole_number(locale.toString(*whole), locale, *whole, *whole) != whole)
                fuzz::fail("a whole number does not read back as itself");
        // A text within the range is never told it.
        if (core::typed_whole_number(text, locale, 0, 2147483647LL) &&
            !core::whole_number_beyond(text, locale, 0, 2147483647LL).isEmpty())
            fuzz::fail("a whole number is told a range it is within");
    }
    core::leading_number(text);
    core::leading_integer(text);
    core::Money::from_double(core::leading_number(text));
    return 0;
}
