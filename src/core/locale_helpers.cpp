/*
 * Reads four locale strings and derives from them the money and date settings of the edit controls
 * and the fixes for imported dates. read_locale_strings names the language through
 * windows_language_name. locale_formatting and convert_date then choose by exact comparison with
 * that name, so a name spelled any other way takes their default path.
 */
#include "core/locale_helpers.h"

#include "core/prompter.h"

#include <QStringList>
#include <utility>

namespace gavelry::core {

QString windows_language_name(const QLocale& locale)
{
    const QLocale::Language language = locale.language();
    const QLocale::Territory territory = locale.territory();
    // Only these two pairs get special names; nl_BE falls through and becomes "Dutch (Belgium)".
    if (language == QLocale::Dutch && territory == QLocale::Netherlands)
        return QStringLiteral("Dutch (Standard)");
    if (language == QLocale::Spanish && territory == QLocale::Spain)
        return QStringLiteral("Spanish (Traditional Sort)");
    const QString name = QLocale::languageToString(language);
    // With no territory the bare language name is returned, without parentheses.
    if (territory == QLocale::AnyTerritory)
        return name;
    return name + QStringLiteral(" (") + QLocale::territoryToString(territory) + QLatin1Char(')');
}

LocaleStrings read_locale_strings(const QLocale& locale)
{
    return {
        locale.currencySymbol(QLocale::CurrencySymbol),
        windows_language_name(locale),
        locale.dateFormat(QLocale::ShortFormat),
        locale.decimalPoint(),
    };
}

// A linear search by exact name. The pointer refers into controls and stays valid only while that
// vector is unchanged; nullptr when nothing matches.
const EditControlFormat* LocaleFormatting::control(QStringView name) const
{
    for (const EditControlFormat& c : controls) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

namespace {

// One array of money boxes: its name, how many elements it has (numbered from 0), and whether
// Dutch names give it the locale's decimal separator.
struct ControlArray {
    const char* name;
    int elements;
    bool takes_separator;
};

// The money boxes in the order they are set, then the report margins.
constexpr ControlArray money_boxes[] = {
    {"ctRealInput1", 2, true}, {"Cost_txt", 2, false}, {"Minbid_txt", 3, false},
    {"Reserve_txt", 3, false}, {"shipping_price_txt", 2, false}, {"fee_txt", 5, true},
};

// Exact, case-sensitive comparison; spellings with and without a space before the parenthesis are
// listed separately.
bool is_dutch(const QString& name)
{
    constexpr const char* names[] = {
        "Dutch (Standard)", "Dutch (Belgian)", "Dutch (Belgium)", "Dutch(Belgium)", "Dutch (Netherlands)", "Dutch(Netherlands)",
    };
    for (const char* n : names) {
        if (name == QLatin1String(n))
            return true;
    }
    return false;
}

QString element_name(const char* array, int element)
{
    return QString::fromLatin1(array) + QLatin1Char('_') + QString::number(element);
}

}

LocaleFormatting locale_formatting(const LocaleStrings& strings)
{
    const QString& language = strings.locale_language_name;
    const bool dutch = is_dutch(language);
    const bool takes_sign = dutch || language == QLatin1String("English (United Kingdom)");

    LocaleFormatting f;
    // The element counts 2+2+3+3+2+5 give the 17 money boxes, each named by element_name, e.g.
    // fee_txt_0 to fee_txt_4.
    for (const ControlArray& box : money_boxes) {
        for (int i = 0; i < box.elements; ++i) {
            EditControlFormat c{element_name(box.name, i), {}, {}, {}};
            if (takes_sign)
                c.currency_sign = strings.locale_currency_symbol;
            if (dutch && box.takes_separator)
                c.decimal_separator = strings.locale_money_decimal_separator;
            f.controls.push_back(std::move(c));
        }
    }
    // The margins are read by the regional number rules, so they are written
    // with the region's decimal separator too ("0,25" under German settings
    // would otherwise start as "0.25", which those rules refuse).
    const char* const margins[] = {"0.25", "0.25", "0.50", "0.50"};
    // Dutch names always write ','. Other locales use their own separator, or '.' when it is
    // empty, so a ',' separator turns "0.50" into "0,50".
    const QString point = dutch ? QStringLiteral(",")
                                : strings.locale_money_decimal_separator.isEmpty() ? QStringLiteral(".") : strings.locale_money_decimal_separator;
    for (int i = 0; i < 4; ++i) {
        EditControlFormat c{element_name("ctNEdit1", i), {}, {}, QString::fromLatin1(margins[i])};
        if (dutch)
            c.decimal_separator = strings.locale_money_decimal_separator;
        // Every '.' in the starting margin text becomes the chosen separator.
        c.text->replace(QLatin1Char('.'), point);
        f.controls.push_back(std::move(c));
    }
    // The date boxes are numbered from 1, unlike the money and margin boxes, which start at 0.
    for (int i = 1; i <= 4; ++i)
        f.date_controls.push_back(element_name("ctDEdit1", i));
    const QString& pattern = strings.locale_short_date_format;
    // Only the first character is tested: "dd.MM.yyyy" is day first, "M/d/yyyy" is not, and a
    // pattern starting with any other character counts as not day first.
    f.dates_day_first = pattern.startsWith(QLatin1Char('d')) || pattern.startsWith(QLatin1Char('D'));
    return f;
}

QString convert_date(const QString& language, QString& date_text, const LocaleStrings& strings, Prompter& prompter)
{
    using Replacements = std::initializer_list<std::pair<const char*, const char*>>;
    // Applies the pairs in order to date_text itself and returns a copy of the result.
    const auto replace_all = [&](Replacements pairs) {
        for (const auto& [from, to] : pairs)
            date_text.replace(QLatin1String(from), QLatin1String(to), Qt::CaseSensitive);
        return date_text;
    };
    if (language == QLatin1String("Dutch (Standard)"))
        return replace_all({{"Mar", "Mrt"}, {"May", "Mei"}, {"Oct", "Okt"}});
    if (language == QLatin1String("Spanish (Traditional Sort)"))
        return replace_all({{"Jan", "ene"}, {"Apr", "abr"}, {"Aug", "ago"}, {"Dec", "dic"}});

    // The lines are joined with CRLF; the empty QString gives the blank line between the request
    // and the locale details.
    const QString text = QStringList{
        QStringLiteral("There was a data importation error. This could be a Regional Settings error."),
        QStringLiteral("Please contact technical support and provide them with this information:"),
        QString(),
        QStringLiteral("Country Location is: ") + strings.locale_language_name,
        QStringLiteral("Date Format is: ") + strings.locale_short_date_format,
        QStringLiteral("Currency Symbol is: ") + strings.locale_currency_symbol,
        QStringLiteral("Decimal Separator is: ") + strings.locale_money_decimal_separator,
    }.join(QStringLiteral("\r\n"));
    // The box is shown before returning. date_text is left untouched and the caller gets the box's
    // text instead.
    prompter.critical(text, QStringLiteral("Data Conversion Error"));
    return text;
}

}
