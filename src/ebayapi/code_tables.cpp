#include "ebayapi/code_tables.h"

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

constexpr std::array<std::pair<const char*, int>, 25> sites = {{
    {"US", 0},         {"Canada", 2},       {"UK", 3},          {"Australia", 15},     {"Austria", 16},
    {"Belgium_French", 23}, {"France", 71}, {"Germany", 77},    {"eBayMotors", 100},   {"Italy", 101},
    {"Belgium_Dutch", 123}, {"Netherlands", 146}, {"Spain", 186}, {"Switzerland", 193}, {"Taiwan", 196},
    {"HongKong", 201}, {"India", 203},      {"Ireland", 205},   {"Malaysia", 207},     {"CanadaFrench", 210},
    {"Philippines", 211}, {"Poland", 212},  {"Singapore", 216}, {"Sweden", 218},       {"China", 223},
}};

}

QString listing_type_code(const QString& ebay_name)
{
    for (const auto& [name, code] : listing_types)
        if (ebay_name == QLatin1String(name))
            return QString::fromLatin1(code);
    return ebay_name;
}

std::optional<int> site_number(const QString& code)
{
    for (const auto& [name, number] : sites)
        if (code == QLatin1String(name))
            return number;
    return std::nullopt;
}

QString site_code(int number)
{
    for (const auto& [name, n] : sites)
        if (n == number)
            return QString::fromLatin1(name);
    return {};
}

}
