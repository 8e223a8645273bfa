#include "submit/sdk_listing_item.h"

#include "core/listing_duration.h"
#include "submit/listing_rules.h"

#include <array>

namespace gavelry::submit {

namespace {

using ebayapi::NewListing;

// The editor's boxes by their index, in the order the item adds them.
// COD has no code in eBay's BuyerPaymentMethodCodeType at our level.
constexpr std::array<std::pair<int, const char*>, 9> payments{{
    {0, "PayPal"}, {1, "MOCC"}, {2, "PersonalCheck"}, {3, "VisaMC"},
    {4, "Discover"}, {8, "AmEx"}, {10, "PaymentSeeDescription"}, {9, "Other"}, {11, "Escrow"},
}};
constexpr std::array<std::pair<int, const char*>, 4> enhancements{{
    {0, "BoldTitle"}, {4, "Highlight"}, {3, "HomePageFeatured"}, {1, "Featured"},
}};
// eBay's region for "Central America/Mexico" is LatinAmerica ("LA" is Laos).
constexpr std::array<const char*, 9> regions{"CA", "Europe", "Oceania", "Asia", "SouthAmerica",
                                            "Caribbean", "Africa", "MiddleEast", "LatinAmerica"};
constexpr int cod_box = 5;

}

SdkListingItem sdk_listing_item(const ListingEditorSnapshot& editor, const QLocale& locale)
{
    return sdk_listing_item(read_listing(editor, locale));
}

SdkListingItem sdk_listing_item(const Listing& l)
{
    using Format = Listing::Format;
    SdkListingItem out;
    NewListing& item = out.item;
    out.problems = l.problems;

    // No category chosen: no category element at all.
    if (!l.category.isEmpty())
        item.primary_category = l.category;
    if (!l.category2.isEmpty())
        item.secondary_category = l.category2;
    item.title = l.title;
    if (!l.subtitle.isEmpty())
        item.subtitle = l.subtitle;
    item.description = l.description;
    item.location = l.location;
    if (l.quantity)
        item.quantity = QString::number(*l.quantity);

    out.gift_services_not_sent = gift_services_ticked(l.display);

    if (l.site && l.site->trading) {
        out.site_id = l.site->site_id;
        item.site = l.site->trading->site;
        item.currency = l.site->trading->currency;
        item.country = l.site->trading->country;
    } else {
        out.problems << QStringLiteral("Country Location (Currency)");
    }

    // A listing without its duration would run for one the book does not hold.
    if (!l.duration.isEmpty()) {
        item.listing_duration = core::listing_duration_code(l.duration);
        out.duration = l.duration;
    }
    for (const auto& [box, name] : payments)
        if (l.payby[std::size_t(box)])
            item.payment_methods << QString::fromLatin1(name);
    if (l.payby[cod_box])
        out.problems << QStringLiteral("COD (eBay takes no cash on delivery here)");
    if (l.payby[0])
        item.paypal_email = l.paypal;

    if (!l.display[9] && l.picurl && !l.picurl->isEmpty() && web_address(l.gallery_url))
        item.picture_urls << l.gallery_url;
    for (const auto& [box, name] : enhancements)
        if (l.display[std::size_t(box)])
            item.listing_enhancements << QString::fromLatin1(name);
    if (l.gallery != Listing::Gallery::none) {
        item.gallery_type = l.gallery == Listing::Gallery::plain ? QStringLiteral("Gallery") : QStringLiteral("Featured");
        if (web_address(l.gallery_url))
            item.gallery_url = l.gallery_url;
    }
    item.private_listing = l.display[2];

    if (l.format == Format::auction)
        item.listing_type = l.quantity.value_or(0) > 1 ? QStringLiteral("Dutch") : QStringLiteral("Chinese");
    else if (l.format == Format::fixed_price)
        item.listing_type = QStringLiteral("FixedPriceItem");
    else if (l.format == Format::store)
        item.listing_type = QStringLiteral("StoresFixedPrice");
    if (l.counter)
        item.hit_counter = l.counter->hit_counter;

    // The site's own country first, then the regions, each once.
    const QString home = item.country.value_or(QString());
    if (l.ship_to == Listing::ShipTo::worldwide) {
        item.ship_to_locations << QStringLiteral("Worldwide");
    } else {
        if (!home.isEmpty())
            item.ship_to_locations << home;
        if (l.ship_to == Listing::ShipTo::site_and_regions)
            for (std::size_t i = 0; i < regions.size(); ++i)
                if (l.regions[i] && !item.ship_to_locations.contains(QLatin1String(regions[i])))
                    item.ship_to_locations << QString::fromLatin1(regions[i]);
    }
    if (!l.region.isEmpty() && l.region != QLatin1String("0"))
        item.region_id = l.region;

    if (l.schedule)
        item.schedule_time = l.schedule->toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));

    if (l.costs_specified == true) {
        NewListing::Shipping shipping;
        out.problems << shipping_service_refusals(l);
        shipping.service = l.shipping_service;
        // A cleared cost box sends no cost: 0 would list free shipping the seller never chose.
        shipping.cost = l.shipping_handling;
        shipping.additional_cost = l.additional_shipping;
        // Sales tax as the bulk road sends it: none with "No Sales Tax"; an
        // empty percent is sent as none.
        if (l.sales_tax && (!l.sales_tax_state.isEmpty() || l.sales_tax_percent))
            shipping.sales_tax = NewListing::SalesTax{
                l.sales_tax_state, l.sales_tax_percent ? l.sales_tax_percent->to_exact_plain() : QString()};
        // A cost only with a choice that charges it, as on the bulk road.
        if (l.insurance_fee && *l.insurance_fee > core::Money())
            shipping.insurance = *l.insurance_fee;
        item.shipping = shipping;
    }

    item.start_price = l.minimum_bid;
    item.buy_it_now_price = l.buy_it_now;
    item.reserve_price = l.reserve;
    return out;
}

}
