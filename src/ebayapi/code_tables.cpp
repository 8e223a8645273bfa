/*
 * Translates between eBay's code names and the forms the book stores, using two constant tables
 * searched in order: listing type names to code text, and site rows giving name, number, currency
 * and country. The site lookups feed row_currency, which picks a row's currency from its own
 * currency field first, then from each site id in turn. written_currency and row_currency_sign
 * wrap that result as a nullable QVariant or a display sign.
 */
#include "ebayapi/code_tables.h"

#include "core/money.h"

#include <array>
#include <utility>

namespace gavelry::ebayapi {

namespace {

constexpr std::array<std::pair<const char*, const char*>, 7> listing_types = {{
    {"Chinese", "1"},
    {"Dutch", "2"},
    {"Live", "5"},
    {"AdType", "6"},
    {"StoresFixedPrice", "7"},
    {"PersonalOffer", "8"},
    {"FixedPriceItem", "9"},
}};

// Each site's currency and country as the Trading API names them.
struct SiteRow {
    const char* name;
    int number;
    const char* currency;
    const char* country;
};
// Each number and each name appears once, so every lookup finds at most one row. Several rows
// share a currency or country: both Belgium rows give EUR and BE, and eBayMotors gives USD and US
// like US.
constexpr std::array<SiteRow, 25> sites = {{
    {"US", 0, "USD", "US"},
    {"Canada", 2, "CAD", "CA"},
    {"UK", 3, "GBP", "GB"},
    {"Australia", 15, "AUD", "AU"},
    {"Austria", 16, "EUR", "AT"},
    {"Belgium_French", 23, "EUR", "BE"},
    {"France", 71, "EUR", "FR"},
    {"Germany", 77, "EUR", "DE"},
    {"eBayMotors", 100, "USD", "US"},
    {"Italy", 101, "EUR", "IT"},
    {"Belgium_Dutch", 123, "EUR", "BE"},
    {"Netherlands", 146, "EUR", "NL"},
    {"Spain", 186, "EUR", "ES"},
    {"Switzerland", 193, "CHF", "CH"},
    {"Taiwan", 196, "TWD", "TW"},
    {"HongKong", 201, "HKD", "HK"},
    {"India", 203, "INR", "IN"},
    {"Ireland", 205, "EUR", "IE"},
    {"Malaysia", 207, "MYR", "MY"},
    {"CanadaFrench", 210, "CAD", "CA"},
    {"Philippines", 211, "PHP", "PH"},
    {"Poland", 212, "PLN", "PL"},
    {"Singapore", 216, "SGD", "SG"},
    {"Sweden", 218, "SEK", "SE"},
    {"China", 223, "CNY", "CN"},
}};

}

QString listing_type_code(const QString& ebay_name)
{
    for (const auto& [name, code] : listing_types)
        if (ebay_name == QLatin1String(name))
            return QString::fromLatin1(code);
    // No match returns the input untouched, so "Auction" stays "Auction" rather than becoming
    // empty.
    return ebay_name;
}

std::optional<int> site_number(const QString& code)
{
    for (const SiteRow& site : sites)
        if (code == QLatin1String(site.name))
            return site.number;
    return std::nullopt;
}

QString site_code(int number)
{
    for (const SiteRow& site : sites)
        if (site.number == number)
            return QString::fromLatin1(site.name);
    return {};
}

std::optional<TradingSite> trading_site(int number)
{
    for (const SiteRow& site : sites)
        if (site.number == number)
            return TradingSite{QString::fromLatin1(site.name), QString::fromLatin1(site.currency),
                               QString::fromLatin1(site.country)};
    return std::nullopt;
}


QString currency_code(const QString& text)
{
    // Trims and upper-cases before checking: "  usd " becomes "USD", while "US$" has three
    // characters but fails on '$' and gives empty.
    const QString code = text.trimmed().toUpper();
    if (code.size() != 3)
        return {};
    for (const QChar c : code)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return {};
    return code;
}

QString row_currency(const QVariant& siteid, const QVariant& listed_siteid, const QVariant& currency)
{
    // A currency value that is not a three-letter code does not end the search; the site ids are
    // tried next.
    if (!currency.isNull() && currency.isValid())
        if (QString code = currency_code(currency.toString()); !code.isEmpty())
            return code;
    // siteid is tried before listed_siteid; a null, invalid, non-numeric or unknown id moves on to
    // the next one.
    for (const QVariant& site : {siteid, listed_siteid}) {
        if (site.isNull() || !site.isValid())
            continue;
        bool number = false;
        // A grid asks this for every amount it paints: a stored number is
        // read as it is, without making text of it.
        const bool integer = site.typeId() == QMetaType::LongLong || site.typeId() == QMetaType::Int;
        // A stored integer is taken directly; anything else is parsed as trimmed text, so " 77 "
        // gives 77, which trading_site maps to EUR.
        const qint64 id = integer ? (number = true, site.toLongLong()) : site.toString().trimmed().toInt(&number);
        // Skips values outside int's range, which the int(id) round trip would otherwise truncate
        // into some other site number.
        if (!number || id != qint64(int(id)))
            continue;
        if (const auto trading = trading_site(int(id)))
            return trading->currency;
    }
    return {};
}

QVariant written_currency(const QVariant& siteid, const QVariant& listed_siteid, const QVariant& currency)
{
    const QString code = row_currency(siteid, listed_siteid, currency);
    // An empty code becomes a null QVariant, so the column is written as null rather than as an
    // empty string.
    return code.isEmpty() ? QVariant() : QVariant(code);
}

QString row_currency_sign(const QVariant& siteid, const QVariant& listed_siteid, const QVariant& currency)
{
    const QString code = row_currency(siteid, listed_siteid, currency);
    return code.isEmpty() ? QString() : core::currency_sign(code);
}
}
