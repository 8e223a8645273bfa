#include "submit/listing.h"

#include "core/listing_duration.h"
#include "core/typed_numbers.h"
#include "lister/preferences/lister_preferences.h"
#include "lister/preferences/site_currency.h"
#include "submit/bulk_item_data.h"
#include "submit/listing_rules.h"

#include <QTimeZone>
#include <utility>

namespace gavelry::submit {

namespace {

using lister::Box;

// The Lister's boxes read once, in the user's locale, with the captions
// that name a box that holds no such value.
class TypedBoxes {
public:
    // `sign`: the listing's currency's, which its price boxes show.
    TypedBoxes(const QLocale& locale, QStringList& problems, QString sign)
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
    // An empty box is no amount and no problem.
    std::optional<core::Money> optional_money(const QString& text, const QString& caption)
    {
        return text.trimmed().isEmpty() ? std::nullopt : money(text, caption);
    }
    // A percent keeps the places it was typed with.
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
    std::optional<qint64> quantity(const QString& text, const QString& caption)
    {
        const auto value = core::typed_whole_number(text, locale_, 1, 2147483647);
        if (!value)
            problems_ << caption;
        return value;
    }

private:
    const QLocale& locale_;
    QStringList& problems_;
    QString sign_;
};

template <std::size_t N>
int chosen_of(const std::array<bool, N>& options)
{
    for (std::size_t i = 0; i < N; ++i)
        if (options[i])
            return int(i);
    return -1;
}

}

void read_listing_choices(const ListingEditorSnapshot& e, Listing& l)
{
    l.site = listing_site(e.site);
    l.payby = e.payby;
    if (e.payby[0])
        l.paypal = e.paypal;
    l.display = e.display;
    switch (chosen_of(e.sell_format)) {
    case 0: l.format = Listing::Format::auction; break;
    case 1: l.format = Listing::Format::fixed_price; break;
    case 2: l.format = Listing::Format::store; break;
    default: l.format.reset(); break;
    }
    l.gallery = e.gallery[0] ? Listing::Gallery::none : e.gallery[1] ? Listing::Gallery::plain : Listing::Gallery::featured;
    l.escrow = e.escrow[2] ? Listing::Escrow::none : e.escrow[0] ? Listing::Escrow::by_buyer : Listing::Escrow::by_seller;
    l.ship_to = e.ship_destination[0]   ? Listing::ShipTo::site_only
                : e.ship_destination[1] ? Listing::ShipTo::worldwide
                                        : Listing::ShipTo::site_and_regions;
    l.regions = e.other_location;
    l.counter = counter_codes(e.counter);
    l.gift_icon = gift_icon_code(e.gift_icon).value_or(QString());
    l.region = region_code(e.region).value_or(QString());
    l.payshipping = e.payshipping;
    if (e.shipping_cost[1])
        l.costs_specified = true;
    else if (e.shipping_cost[0])
        l.costs_specified = false;
    l.insurance = insurance_option(e.insurance).value_or(QString());
    l.sales_tax = sales_tax_charged(e.sales_tax_state);
    if (l.sales_tax)
        l.sales_tax_state = sales_tax_state(e.sales_tax_state).value_or(QString());
    // The blank a saved empty policy holds is no instruction.
    l.checkout_instructions = e.checkout_instructions.trimmed().isEmpty() ? QString() : e.checkout_instructions;
    l.shipping_service = e.shipping_service;
    if (!e.schedule[0]) {
        const auto gmt = schedule_time_gmt(e.schedule_date, e.schedule_time);
        if (gmt) {
            QDateTime at = QDateTime::fromString(*gmt, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            at.setTimeZone(QTimeZone::utc());
            l.schedule = at;
        } else {
            l.problems << QStringLiteral("Schedule");
        }
    }
}

Listing read_listing(const ListingEditorSnapshot& e, const QLocale& locale)
{
    Listing l;
    l.problems = e.missing_controls;
    l.title = e.title;
    if (e.title.trimmed().isEmpty())
        l.problems << QStringLiteral("Title");
    l.category = e.category.trimmed();
    l.category2 = second_category(e.category2);
    l.description = e.description + e.description_footer;
    l.subtitle = e.subtitle;
    l.location = e.location;
    l.picurl = e.picurl;
    l.gallery_url = e.gallery_url.trimmed();
    l.picture_slots = e.picture_slots;
    if (const auto duration = core::read_listing_duration(e.duration))
        l.duration = *duration;
    else
        l.problems << listing_duration_caption;
    read_listing_choices(e, l);

    TypedBoxes read(locale, l.problems, lister::site_currency_sign(e.site));
    l.quantity = read.quantity(e.quantity, QStringLiteral("Quantity"));
    l.minimum_bid = read.money(e.minimum_bid, QStringLiteral("Starting Bid"));
    l.reserve = read.optional_money(e.reserve, QStringLiteral("Reserve Price"));
    // A Buy It Now of 0 is none, as on every road.
    l.buy_it_now = read.optional_money(e.buy_it_now, QStringLiteral("Buy It Now Price"));
    if (l.buy_it_now && !(*l.buy_it_now > core::Money()))
        l.buy_it_now.reset();
    // The cost boxes count only with the costs specified, and the insurance
    // and tax boxes only with a choice that charges them.
    if (l.costs_specified.value_or(false)) {
        l.shipping_handling = read.optional_money(e.shipping_handling, lister::box_caption(Box::Ipurhase_S_and_H_txt));
        l.additional_shipping = read.optional_money(e.additional_shipping, lister::box_caption(Box::Ipurhase_Add_ship_txt));
        if (insurance_charged(e.insurance))
            l.insurance_fee = read.optional_money(e.insurance_fee, lister::box_caption(Box::ship_insure_txt));
        if (l.sales_tax)
            l.sales_tax_percent = read.optional_percent(e.sales_tax_percent, lister::box_caption(Box::Ipurhase_sales_tax_txt));
    }
    l.problems << listing_refusals(l);
    return l;
}

std::optional<core::Money> stored_price(Listing& listing, const core::Money& held, const QString& caption)
{
    // What a price box would refuse if typed: a part of a cent, below 0.
    if (held.units() % 100 != 0 || held < core::Money()) {
        listing.problems << caption;
        return std::nullopt;
    }
    return held;
}

}
