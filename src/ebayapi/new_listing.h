#pragma once

#include "core/money.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace gavelry::ebayapi {

// A listing to verify or add, in eBay's own names (SiteCodeType "Australia",
// CurrencyCodeType "AUD", ListingTypeCodeType "FixedPriceItem", ...). Every
// text is raw: the writer escapes it once. An unset member sends no element.
struct NewListing {
    std::optional<QString> primary_category;
    std::optional<QString> secondary_category;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    std::optional<QString> description;
    std::optional<QString> location;
    std::optional<QString> quantity;
    std::optional<QString> country;
    std::optional<QString> currency;
    std::optional<QString> site;
    std::optional<QString> listing_duration;  // "Days_7", "GTC"
    QStringList payment_methods;              // "PayPal", "VisaMC", ...
    std::optional<QString> paypal_email;
    QStringList picture_urls;
    std::optional<QString> gallery_type;  // "Gallery", "Featured"
    std::optional<QString> gallery_url;
    QStringList listing_enhancements;  // "BoldTitle", "Featured", ...
    bool private_listing = false;
    std::optional<QString> listing_type;
    std::optional<QString> hit_counter;
    QStringList ship_to_locations;
    std::optional<QString> region_id;
    std::optional<QString> schedule_time;  // eBay's GMT form
    std::optional<core::Money> start_price;
    std::optional<core::Money> buy_it_now_price;
    std::optional<core::Money> reserve_price;
    // 32 hex digits eBay lists once: a repeated add is refused with 488.
    std::optional<QString> uuid;

    struct SalesTax {
        QString state;
        QString percent;
    };
    // Only when the seller knows the costs.
    struct Shipping {
        std::optional<QString> service;
        // An empty box is no cost: the element is left out, never sent as 0.
        std::optional<core::Money> cost;
        std::optional<core::Money> additional_cost;
        std::optional<core::Money> insurance;
        std::optional<SalesTax> sales_tax;
    };
    std::optional<Shipping> shipping;
};

// "<Item>...</Item>"; every amount carries the item's currency.
QString trading_item_element(const NewListing& listing);

}
