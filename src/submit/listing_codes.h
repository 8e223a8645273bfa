#pragma once

// The codes a listing sends for the editor's choices, looked up from the
// text the list shows. Pure lookups over the listing preferences' rows: a
// text that matches no row exactly gives nullopt, never a code left over
// from an earlier choice.

#include "ebayapi/code_tables.h"

#include <QString>
#include <optional>

namespace gavelry::submit {

// "CA-San Jose" -> "60"; "Do not list regionally" -> "0".
std::optional<QString> region_code(const QString& shown);

struct ListingSite {
    QString bulk_code;      // "be"
    int site_id = 0;        // 123
    QString bulk_currency;  // the bulk request's currency text: "7"
    // The Trading API's names for the site; nullopt for a site it has none
    // for (Japan).
    std::optional<ebayapi::TradingSite> trading;
};
std::optional<ListingSite> listing_site(const QString& shown);

// "No Gift Service" -> "0", "Gift Service" -> "1".
std::optional<QString> gift_icon_code(const QString& shown);

struct CounterCodes {
    QString bulk;         // "-1" to "3"
    QString hit_counter;  // Trading HitCounter: "NoHitCounter", "Hidden", ...
};
std::optional<CounterCodes> counter_codes(const QString& shown);

// The state's postal code; "" for "No Sales Tax" and "No State Specified".
std::optional<QString> sales_tax_state(const QString& shown);

// The InsuranceOption code "0" to "3"; "" for "No insurance option".
std::optional<QString> insurance_option(const QString& shown);

}
