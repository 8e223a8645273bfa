/*
 * Decides which entries of Shipping_service_combo belong to a listing site. A site named in
 * site_prefixes owns the entries that start with its prefix, and any other site text owns the
 * entries that have no underscore. shipping_service_for_site keeps the chosen service when it
 * passes both the list check and the prefix check, and otherwise falls back to the site's first
 * service.
 */
#include "lister/preferences/shipping_services.h"

#include "lister/preferences/listing_lists.h"

#include <array>
#include <cstring>
#include <utility>

namespace gavelry::lister {

namespace {

// Returned for any site without a prefix of its own, without looking in the list.
constexpr const char* us_start = "UPSGround";

// Sites with services of their own, by the texts the site list shows.
constexpr std::array<std::pair<const char*, const char*>, 13> site_prefixes{{
    {"Canada", "CA_"},
    {"United Kingdom", "UK_"},
    {"Australia", "AU_"},
    {"Austria", "AT_"},
    {"Belgium (Dutch)", "BENL_"},
    {"Belgium (French)", "BEFR_"},
    {"France", "FR_"},
    {"Germany", "DE_"},
    {"Italy", "IT_"},
    {"Netherlands", "NL_"},
    {"Spain", "ES_"},
    {"Switzerland", "CH_"},
    {"Taiwan", "TW_"},
}};

std::span<const ListingListEntry> services()
{
    // Looked up by object name on every call; with no such list the span is empty and every
    // service check fails.
    for (const ListingList& list : listing_lists())
        if (std::strcmp(list.object_name, "Shipping_service_combo") == 0)
            return list.entries;
    return {};
}

const char* prefix_of(const QString& site_text)
{
    // The match is exact and case-sensitive, so "canada" gets no prefix and follows the United
    // States' rule.
    for (const auto& [site, prefix] : site_prefixes)
        if (site_text == QLatin1String(site))
            return prefix;
    return nullptr;
}

// A site's own services have its prefix; the United States' (and those of a
// site with none of its own) have no prefix at all.
bool has_prefix(const QString& service, const char* prefix)
{
    if (prefix)
        return service.startsWith(QLatin1String(prefix));
    // With no prefix, any underscore marks another site's service: "UPSGround" passes and "UK_X"
    // does not.
    return !service.contains(QLatin1Char('_'));
}

}

bool is_shipping_service(const QString& text)
{
    for (const ListingListEntry& entry : services())
        if (text == QLatin1String(entry.text))
            return true;
    return false;
}

bool service_of_site(const QString& service, const QString& site_text)
{
    // A text that merely starts with the site's prefix still fails unless the list holds it letter
    // for letter.
    return is_shipping_service(service) && has_prefix(service, prefix_of(site_text));
}

QString first_shipping_service(const QString& site_text)
{
    // A prefixed site whose prefix no entry carries falls through to the United States' start.
    if (const char* prefix = prefix_of(site_text))
        for (const ListingListEntry& entry : services())
            if (QLatin1String(entry.text).startsWith(QLatin1String(prefix)))
                return QString::fromLatin1(entry.text);
    return QString::fromLatin1(us_start);
}

QString shipping_service_for_site(const QString& chosen, const QString& site_text)
{
    // Example: a FR_ service is chosen and the site becomes "Germany"; the FR_ service is dropped
    // and the first DE_ entry in list order is shown instead.
    return service_of_site(chosen, site_text) ? chosen : first_shipping_service(site_text);
}

}
