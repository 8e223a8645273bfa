#include "submit/sdk_listing_item.h"

#include "core/listing_duration.h"
#include "core/typed_numbers.h"
#include "lister/preferences/lister_preferences.h"
#include "submit/bulk_item_data.h"
#include "submit/listing_codes.h"
#include "lister/preferences/site_currency.h"
#include "submit/listing_rules.h"

#include <array>
#include <utility>

namespace gavelry::submit {

namespace {

using ebayapi::NewListing;
using lister::Box;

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

class DecimalReader {
public:
    // `sign`: the listing's currency's, which its price boxes show.
    DecimalReader(const QLocale& locale, QStringList& problems, QString sign)
        : locale_(locale), problems_(problems), sign_(std::move(sign))
    {
    }

    // A price or cost: whole cents, not below 0.
    std::optional<core::Money> money(const QString& text, const QString& caption)
    {
        const auto value = core::typed_money(text, locale_, core::MoneyBox::price, sign_);
        if (!value)
            problems_ << caption;
        return value;
    }
    // An empty box is no amount and no problem; a text that is no number is.
    std::optional<core::Money> optional_money(const QString& text, const QString& caption)
    {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        return money(text, caption);
    }
    std::optional<core::Money> optional_percent(const QString& text, const QString& caption)
    {
        if (text.trimmed().isEmpty())
            return std::nullopt;
        const auto value = core::typed_amount(text, locale_);
        if (!value)
            problems_ << caption;
        return value;
    }
    // eBay's Quantity is an int: a whole number from 1.
    std::optional<QString> quantity(const QString& text, const QString& caption)
    {
        const auto value = core::typed_whole_number(text, locale_, 1, 2147483647);
        if (!value) {
            problems_ << caption;
            return std::nullopt;
        }
        return QString::number(*value);
    }

private:
    const QLocale& locale_;
    QStringList& problems_;
    QString sign_;
};

}

SdkListingItem sdk_listing_item(const ListingEditorSnapshot& e, const QLocale& locale)
{
    SdkListingItem out;
    NewListing& item = out.item;
    out.problems = e.missing_controls;
    out.problems << listing_refusals(e);
    DecimalReader read(locale, out.problems, lister::site_currency_sign(e.site));

    // No category chosen: no category element at all.
    if (!e.category.trimmed().isEmpty())
        item.primary_category = e.category.trimmed();
    if (const QString second = second_category(e.category2); !second.isEmpty())
        item.secondary_category = second;
    item.title = e.title;
    if (e.title.trimmed().isEmpty())
        out.problems << QStringLiteral("Title");
    if (!e.subtitle.isEmpty())
        item.subtitle = e.subtitle;
    item.description = e.description + e.description_footer;
    item.location = e.location;
    item.quantity = read.quantity(e.quantity, QStringLiteral("Quantity"));

    out.gift_services_not_sent = gift_services_ticked(e);

    const auto site = listing_site(e.site);
    if (site && site->trading) {
        out.site_id = site->site_id;
        item.site = site->trading->site;
        item.currency = site->trading->currency;
        item.country = site->trading->country;
    } else {
        out.problems << QStringLiteral("Country Location (Currency)");
    }

    // A listing without its duration would run for one the book does not hold.
    item.listing_duration = core::listing_duration_code(e.duration);
    if (item.listing_duration)
        out.duration = core::read_listing_duration(e.duration).value_or(QString());
    else
        out.problems << listing_duration_caption;
    for (const auto& [box, name] : payments)
        if (e.payby[std::size_t(box)])
            item.payment_methods << QString::fromLatin1(name);
    if (e.payby[cod_box])
        out.problems << QStringLiteral("COD (eBay takes no cash on delivery here)");
    if (e.payby[0])
        item.paypal_email = e.paypal;

    if (!e.display[9] && e.picurl && !e.picurl->isEmpty() && web_address(e.gallery_url))
        item.picture_urls << e.gallery_url.trimmed();
    for (const auto& [box, name] : enhancements)
        if (e.display[std::size_t(box)])
            item.listing_enhancements << QString::fromLatin1(name);
    if (!e.gallery[0]) {
        item.gallery_type = e.gallery[1] ? QStringLiteral("Gallery") : QStringLiteral("Featured");
        // eBay shows a gallery only with a picture.
        if (!web_address(e.gallery_url))
            out.problems << gallery_needs_picture;
        else
            item.gallery_url = e.gallery_url.trimmed();
    }
    item.private_listing = e.display[2];

    if (e.sell_format[0])
        item.listing_type = item.quantity.value_or(QString()).toLongLong() > 1 ? QStringLiteral("Dutch") : QStringLiteral("Chinese");
    else if (e.sell_format[1])
        item.listing_type = QStringLiteral("FixedPriceItem");
    else if (e.sell_format[2])
        item.listing_type = QStringLiteral("StoresFixedPrice");
    if (const auto counter = counter_codes(e.counter))
        item.hit_counter = counter->hit_counter;

    // The site's own country first, then the regions, each once.
    const QString home = item.country.value_or(QString());
    if (e.ship_destination[1]) {
        item.ship_to_locations << QStringLiteral("Worldwide");
    } else {
        if (!home.isEmpty())
            item.ship_to_locations << home;
        if (!e.ship_destination[0])
            for (std::size_t i = 0; i < regions.size(); ++i)
                if (e.other_location[i] && !item.ship_to_locations.contains(QLatin1String(regions[i])))
                    item.ship_to_locations << QString::fromLatin1(regions[i]);
    }
    if (const auto region = region_code(e.region); region && *region != QLatin1String("0"))
        item.region_id = *region;

    if (!e.schedule[0]) {
        const auto gmt = schedule_time_gmt(e.schedule_date, e.schedule_time);
        if (gmt)
            item.schedule_time = QString(*gmt).replace(10, 1, QLatin1Char('T')) + QStringLiteral(".000Z");
        else
            out.problems << QStringLiteral("Schedule");
    }

    if (e.shipping_cost[1]) {
        NewListing::Shipping shipping;
        out.problems << shipping_service_refusals(e);
        shipping.service = e.shipping_service;
        // A cleared cost box sends no cost: 0 would list free shipping the seller never chose.
        shipping.cost = read.optional_money(e.shipping_handling, lister::box_caption(Box::Ipurhase_S_and_H_txt));
        shipping.additional_cost = read.optional_money(e.additional_shipping, lister::box_caption(Box::Ipurhase_Add_ship_txt));
        // Sales tax as the bulk road sends it: none with "No Sales Tax"; an
        // empty percent is sent as none.
        if (sales_tax_charged(e.sales_tax_state)) {
            const QString state = sales_tax_state(e.sales_tax_state).value_or(QString());
            const auto percent = read.optional_percent(e.sales_tax_percent, lister::box_caption(Box::Ipurhase_sales_tax_txt));
            if (!state.isEmpty() || percent)
                shipping.sales_tax = NewListing::SalesTax{state, percent ? percent->to_exact_plain() : QString()};
        }
        // A cost only with a choice that charges it, as on the bulk road.
        if (insurance_charged(e.insurance)) {
            const auto insurance = read.optional_money(e.insurance_fee, lister::box_caption(Box::ship_insure_txt));
            if (insurance && *insurance > core::Money())
                shipping.insurance = *insurance;
        }
        item.shipping = shipping;
    }

    item.start_price = read.money(e.minimum_bid, QStringLiteral("Starting Bid"));
    // A Buy It Now of 0, empty or not beginning with a number is left out;
    // a reserve of 0 typed is sent, an empty one is none.
    if (const auto buy_it_now = read.optional_money(e.buy_it_now, QStringLiteral("Buy It Now Price"));
        buy_it_now && *buy_it_now > core::Money())
        item.buy_it_now_price = buy_it_now;
    item.reserve_price = read.optional_money(e.reserve, QStringLiteral("Reserve Price"));
    return out;
}

}
