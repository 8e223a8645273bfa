/*
 * Builds a row's caption from its siteid and auction_type fields. The site prefix comes from a
 * table looked up by numeric id, and the listing type text from a second table looked up by exact
 * code, with separate seller and buyer texts. Each lookup is a linear scan that gives an empty
 * string for a null, invalid or unknown value, so a caption may be empty, prefix only, type only,
 * or both.
 */
#include "views/auction_type_caption.h"

namespace gavelry::views {

namespace {

struct Site {
    qint64 id;
    const char* prefix;
};

// The names are shown as the program always showed them, spelling included.
constexpr Site sites[] = {
    {0, "USA - "},
    {2, "Canadian - "},
    {3, "United Kindom - "},
    {15, "Australian - "},
    {16, "Austrian - "},
    {23, "Belgium (French) - "},
    {71, "French - "},
    {77, "German - "},
    {100, "eBay Motors - "},
    {101, "Italian - "},
    {123, "Belgium (Dutch) - "},
    {146, "Netherlands - "},
    {186, "Spanish - "},
    {193, "Swiss - "},
    {196, "Taiwanese - "},
};

struct ListingType {
    const char* code;
    const char* seller_text;
    const char* buyer_text;
};

constexpr ListingType types[] = {
    {"1", "Standard (Chinese)", "Standard (Chinese)"},
    {"2", "Dutch Auction", "Dutch Auction"},
    {"5", "Live Auction", "Live Auction"},
    {"6", "Store Fixed Price Auction", "Ad Type Auction"},
    {"7", "Store Sales Auction", "Stores Fixed Price Auction"},
    {"8", "Fixed Price Auction", "Personal Offer Auction"},
    {"9", "Fixed Price (BIN)", "Fixed Price (BIN)"},
};

}

QString site_prefix(const QVariant& siteid)
{
    if (siteid.isNull() || !siteid.isValid())
        return {};
    bool ok = false;
    // The id is read through its trimmed text, so " 3" finds its site, while "3.5" fails the
    // conversion and gives no prefix.
    const qint64 id = siteid.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return {};
    for (const Site& s : sites)
        if (s.id == id)
            return QLatin1String(s.prefix);
    return {};
}

QString listing_type_text(const QVariant& auction_type, bool seller_view)
{
    if (auction_type.isNull() || !auction_type.isValid())
        return {};
    // Codes compare as texts: "09" or " 9" is no listing type.
    const QString code = auction_type.toString();
    for (const ListingType& t : types)
        if (code == QLatin1String(t.code))
            return QLatin1String(seller_view ? t.seller_text : t.buyer_text);
    return {};
}

QString auction_type_caption(const QVariant& siteid, const QVariant& auction_type, bool seller_view)
{
    // For example, siteid 2 with code "9" gives "Canadian - Fixed Price (BIN)"; an unknown site
    // drops only the prefix.
    return site_prefix(siteid) + listing_type_text(auction_type, seller_view);
}

}
