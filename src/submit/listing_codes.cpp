/*
 * Turns the text the editor's lists show into the codes a listing sends, by exact lookup in the
 * Lister preferences' tables. Single codes come from code_of. listing_site and counter_codes take
 * the whole matched row and build their structs from its fields.
 */
#include "submit/listing_codes.h"

#include "lister/preferences/code_tables.h"

namespace gavelry::submit {

using lister::code_of;
using lister::row_of;

std::optional<QString> region_code(const QString& shown)
{
    return code_of(lister::region_table, shown);
}

std::optional<ListingSite> listing_site(const QString& shown)
{
    const lister::SiteRow* row = row_of(lister::site_table, shown);
    if (!row)
        return std::nullopt;
    // The Trading names are derived from the row's site id, so they follow the same match.
    return ListingSite{QString::fromLatin1(row->bulk_code), row->id, QString::fromLatin1(row->bulk_currency),
                       ebayapi::trading_site(row->id)};
}

std::optional<QString> gift_icon_code(const QString& shown)
{
    return code_of(lister::gift_icon_table, shown);
}

std::optional<CounterCodes> counter_codes(const QString& shown)
{
    const lister::CounterRow* row = row_of(lister::counter_table, shown);
    if (!row)
        return std::nullopt;
    return CounterCodes{QString::fromLatin1(row->bulk_code), QString::fromLatin1(row->hit_counter)};
}

std::optional<QString> sales_tax_state(const QString& shown)
{
    const auto stored = code_of(lister::sales_tax_table, shown);
    if (!stored)
        return std::nullopt;
    // The preferences keep "no" and " " for the two rows without a state;
    // eBay is sent no state for either.
    const bool state = stored->size() == 2 && stored->at(0).isUpper() && stored->at(1).isUpper();
    return state ? *stored : QString();
}

std::optional<QString> insurance_option(const QString& shown)
{
    return code_of(lister::insurance_table, shown);
}

}
