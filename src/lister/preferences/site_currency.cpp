/*
 * Site text goes to a site number, then to its trading-site record, then to that currency's sign;
 * any missing step gives empty.
 */
#include "lister/preferences/site_currency.h"

#include "core/money.h"
#include "ebayapi/code_tables.h"
#include "lister/preferences/code_tables.h"

namespace gavelry::lister {

QString site_currency_sign(const QString& site_text)
{
    const auto id = site_id(site_text);
    const auto trading = id ? ebayapi::trading_site(*id) : std::nullopt;
    return trading ? core::currency_sign(trading->currency) : QString();
}

}
