#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace gavelry::ebayapi {

// eBay's code names as the book stores them: the listing type as the
// program's code text, the site as its number.

// "Chinese" -> "1", "Dutch" -> "2", "Live" -> "5", "AdType" -> "6",
// "StoresFixedPrice" -> "7", "PersonalOffer" -> "8", "FixedPriceItem" -> "9".
// A name outside the table is kept as eBay wrote it, so no listing rule
// applies to it.
QString listing_type_code(const QString& ebay_name);

// eBay's site code ("US", "UK", "Germany", ...) to its site number; nullopt
// for a name eBay does not use.
std::optional<int> site_number(const QString& site_code);
// The other way; empty for an unknown number.
QString site_code(int site_number);

// What a Trading call names for a site: its SiteCodeType, CurrencyCodeType
// and CountryCodeType ("Germany", "EUR", "DE"); nullopt for an unknown number.
struct TradingSite {
    QString site;
    QString currency;
    QString country;
};
std::optional<TradingSite> trading_site(int site_number);

// The currency (its ISO code, "USD") a book row's amounts are in: the one
// the row keeps apart (`currency`, a sale row's, paid on the listing's site
// while `siteid` holds the buyer's), else that of the row's own site
// (`siteid`), else of the site the program listed it on (`Bulk_list_siteid`);
// empty where the book knows none.
QString row_currency(const QVariant& siteid, const QVariant& listed_siteid = {}, const QVariant& currency = {});
// The `currency` a seller row is written with: every road that inserts,
// copies, lists or imports a seller row passes here, so that the row keeps
// its listing's currency whatever its other fields say later. Null where
// none is known (the row then shows the regional form).
QVariant written_currency(const QVariant& siteid, const QVariant& listed_siteid = {}, const QVariant& currency = {});
// The sign that currency is shown with beside the row's amounts ("$", "£",
// "C$"); empty where the book knows none: the regional form then.
QString row_currency_sign(const QVariant& siteid, const QVariant& listed_siteid = {}, const QVariant& currency = {});
// A currency code as eBay writes it (three letters), upper case; empty for
// anything else.
QString currency_code(const QString& text);

}
