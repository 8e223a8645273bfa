#include "submit/bulk_item_data.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "core/typed_numbers.h"
#include "ebayapi/xml_text.h"
#include "lister/editor/sell_page.h"
#include "lister/preferences/lister_preferences.h"
#include "submit/listing_codes.h"
#include "lister/preferences/site_currency.h"
#include "submit/listing_rules.h"
#include "submit/request_text.h"

#include <QDateTime>
#include <QRegularExpression>
#include <utility>
#include <QTimeZone>

namespace gavelry::submit {

namespace {

class RequestLines {
public:
    void line(const QString& text) { text_ += text + QStringLiteral("\r\n"); }
    void line(const char* text) { line(QString::fromLatin1(text)); }
    // "<name>escaped value</name>"; an element with no value is left out.
    void element(QStringView name, QStringView value)
    {
        if (!value.isEmpty())
            line(ebayapi::xml_element(name, value));
    }
    // "<name><![CDATA[value]]></name>", left out as element() is.
    void section(QStringView name, QStringView value)
    {
        if (!value.isEmpty())
            wrapped(name, ebayapi::cdata_section(value));
    }
    // Text that is already escaped, as it is.
    void escaped(QStringView name, const QString& value)
    {
        if (!value.isEmpty())
            wrapped(name, value);
    }
    void flag(bool on, const char* text)
    {
        if (on)
            line(text);
    }
    QString finish(const char* last) { return text_ + QString::fromLatin1(last); }

private:
    void wrapped(QStringView name, const QString& inner)
    {
        const QString tag = name.toString();
        line(QLatin1Char('<') + tag + QLatin1Char('>') + inner + QStringLiteral("</") + tag + QLatin1Char('>'));
    }

    QString text_;
};

// The boxes' amounts as the request carries them, read in the user's locale.
class AmountReader {
public:
    // `sign`: the listing's currency's, which its price boxes show.
    AmountReader(const QLocale& locale, QStringList& problems, QString sign)
        : locale_(locale), problems_(problems), sign_(std::move(sign))
    {
    }

    // A box that must hold a price or cost: whole cents, not below 0, as the
    // Lister's boxes take it (a book written before may hold other).
    QString amount(const QString& text, const QString& caption)
    {
        return read(caption, core::typed_money(text, locale_, core::MoneyBox::price, sign_));
    }
    // A box that may stay empty (then nothing is sent); a text in it must be an amount.
    QString optional_amount(const QString& text, const QString& caption)
    {
        return text.trimmed().isEmpty() ? QString() : amount(text, caption);
    }
    // A percent keeps the places it was typed with.
    QString optional_percent(const QString& text, const QString& caption)
    {
        return text.trimmed().isEmpty() ? QString() : read(caption, core::typed_amount(text, locale_));
    }
    QString quantity(const QString& text, const QString& caption)
    {
        const auto value = core::typed_whole_number(text, locale_, 1, 2147483647);
        if (!value) {
            problems_ << caption;
            return {};
        }
        return QString::number(*value);
    }

private:
    QString read(const QString& caption, const std::optional<core::Money>& value)
    {
        if (!value) {
            problems_ << caption;
            return {};
        }
        return value->to_exact_plain();
    }

    const QLocale& locale_;
    QStringList& problems_;
    QString sign_;
};

}

std::optional<QString> schedule_time_gmt(const QDate& date, const QString& time_text)
{
    static const QRegularExpression hh_mm(QStringLiteral("^\\d\\d:\\d\\d$"));
    if (!date.isValid() || !hh_mm.match(time_text).hasMatch())
        return std::nullopt;
    const QTime time = QTime::fromString(time_text, QStringLiteral("HH:mm"));
    if (!time.isValid())
        return std::nullopt;
    const QDateTime local(date, time, Qt::LocalTime);
    if (!local.isValid())
        return std::nullopt;
    return local.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

BulkItemData create_bulk_item_data(const ListingEditorSnapshot& e, const QLocale& locale, const UuidSource& make_uuid)
{
    BulkItemData out;
    for (const QString& control : e.missing_controls)
        out.problems << control;
    if (e.title.trimmed().isEmpty())
        out.problems << QStringLiteral("Title");
    out.problems << listing_refusals(e);
    AmountReader read(locale, out.problems, lister::site_currency_sign(e.site));
    const QString quantity = read.quantity(e.quantity, QStringLiteral("Quantity"));
    const QString minimum_bid = read.amount(e.minimum_bid, QStringLiteral("Starting Bid"));
    const QString reserve = read.optional_amount(e.reserve, QStringLiteral("Reserve Price"));
    // A Buy It Now of 0 is none, as on every road.
    QString buy_it_now = read.optional_amount(e.buy_it_now, QStringLiteral("Buy It Now Price"));
    if (const auto value = core::Money::parse_plain(buy_it_now); value && !(*value > core::Money()))
        buy_it_now.clear();
    const QString uuid = new_listing_uuid(make_uuid);
    const auto site = listing_site(e.site);
    if (!site)
        out.problems << QStringLiteral("Country Location (Currency)");
    else
        out.site_id = site->site_id;
    if (const auto duration = core::read_listing_duration(e.duration))
        out.duration = *duration;
    else
        out.problems << listing_duration_caption;

    RequestLines r;
    r.line("<?xml version='1.0' encoding='utf-8'?>");
    r.line("<request>");
    r.line("<ErrorLevel>1</ErrorLevel>");
    r.line("<DetailLevel>0</DetailLevel>");
    r.line("<Verb>VerifyAddItem</Verb>");
    r.section(u"Title", lister::escape_listing_text(e.title));
    r.element(u"Category", e.category.trimmed());
    r.element(u"Category2", second_category(e.category2));
    r.section(u"Description", QString(e.description + e.description_footer));
    r.element(u"SubtitleText", e.subtitle);
    // Already escaped: escaping it again would send "&amp;amp;".
    r.escaped(u"Location", lister::escape_listing_text(ebayapi::xml_characters(e.location)));
    r.element(u"Quantity", quantity);
    r.element(u"Country", site ? site->bulk_code : QString());
    r.element(u"MinimumBid", minimum_bid);
    r.element(u"Duration", out.duration);
    r.element(u"SiteId", site ? QString::number(site->site_id) : QString());
    if (site)
        r.element(u"Currency", site->bulk_currency);
    r.flag(e.payby[0], "<PayPalAccepted>1</PayPalAccepted>");
    r.element(u"PayPalEmailAddress", e.paypal);
    r.flag(e.payby[1], "<MOCashiers>1</MOCashiers>");
    r.flag(e.payby[2], "<PersonalCheck>1</PersonalCheck>");
    r.flag(e.payby[3], "<VisaMaster>1</VisaMaster>");
    r.flag(e.payby[5], "<COD>1</COD>");
    r.flag(e.payby[4], "<Discover>1</Discover>");
    r.flag(e.payby[8], "<AmEx>1</AmEx>");
    r.flag(e.payby[10], "<PaymentSeeDescription>1</PaymentSeeDescription>");
    r.flag(e.payby[9], "<PaymentOther>1</PaymentOther>");
    if (e.picurl && web_address(*e.picurl))
        r.element(u"PictureURL", e.picurl->trimmed());
    r.element(u"ReservePrice", reserve);
    r.flag(e.display[2], "<Private>1</Private>");
    r.flag(e.display[3], "<SuperFeatured >1</SuperFeatured >");
    r.flag(e.display[1], "<Featured>1</Featured>");
    r.flag(e.display[4], "<Highlight>1</Highlight>");
    r.flag(e.display[0], "<BoldTitle>1</BoldTitle>");
    if (e.gallery[0]) {
        r.line("<Gallery>0</Gallery>");
    } else {
        r.line(e.gallery[1] ? "<Gallery>1</Gallery>" : "<GalleryFeatured >1</GalleryFeatured >");
        if (!web_address(e.gallery_url))
            out.problems << gallery_needs_picture;
        r.element(u"GalleryURL", e.gallery_url.trimmed());
    }

    if (e.sell_format[0])
        r.line(quantity.toLongLong() > 1 ? "<Type>2</Type>" : "<Type>1</Type>");
    r.flag(e.sell_format[1], "<Type>9</Type>");
    r.flag(e.sell_format[2], "<Type>7</Type>");
    const auto counter = counter_codes(e.counter);
    r.element(u"Counter", counter ? counter->bulk : QString());
    r.element(u"BuyItNowPrice", buy_it_now);
    if (!e.escrow[2])
        r.line(e.escrow[0] ? "<Escrow>1</Escrow>" : "<EscrowBySeller>1</EscrowBySeller>");
    r.element(u"GiftIcon", gift_icon_code(e.gift_icon).value_or(QString()));
    if (e.ship_destination[0]) {
        r.line("<ShippingOption>SiteOnly</ShippingOption>");
    } else if (e.ship_destination[1]) {
        r.line("<ShippingOption>WorldWide</ShippingOption>");
    } else {
        r.line("<ShippingOption>SitePlusRegions</ShippingOption>");
        static constexpr std::array<const char*, 9> ship_to{
            "<ShipToNorthAmerica>1</ShipToNorthAmerica>", "<ShipToEurope>1</ShipToEurope>",
            "<ShipToOceania>1</ShipToOceania>",           "<ShipToAsia>1</ShipToAsia>",
            "<ShipToSouthAmerica>1</ShipToSouthAmerica>", "<ShipToCaribbean>1</ShipToCaribbean>",
            "<ShipToAfrica>1</ShipToAfrica>",             "<ShipToMiddleEast>1</ShipToMiddleEast>",
            "<ShipToLatinAmerica>1</ShipToLatinAmerica>"};
        for (std::size_t i = 0; i < ship_to.size(); ++i)
            r.flag(e.other_location[i], ship_to[i]);
    }
    r.element(u"Region", region_code(e.region).value_or(QString()));
    r.flag(e.payshipping[0], "<BuyerPaysActual>1</BuyerPaysActual>");
    r.flag(e.payshipping[1], "<BuyerPayBySellerFixed>1</BuyerPayBySellerFixed>");
    r.flag(e.payshipping[2], "<SellerPays>1</SellerPays>");
    r.flag(e.payshipping[3], "<ShipTermsSeeDescription>1</ShipTermsSeeDescription>");
    if (!e.schedule[0]) {
        const auto gmt = schedule_time_gmt(e.schedule_date, e.schedule_time);
        if (!gmt)
            out.problems << QStringLiteral("Schedule");
        r.element(u"ScheduleTime", gmt.value_or(QString()));
    }
    if (e.shipping_cost[0])
        r.line("<CheckoutDetailsSpecified>0</CheckoutDetailsSpecified>");
    if (e.shipping_cost[1]) {
        r.line("<CheckoutDetailsSpecified>1</CheckoutDetailsSpecified>");
        r.element(u"ShippingHandlingCosts",
                  read.optional_amount(e.shipping_handling, lister::box_caption(lister::Box::Ipurhase_S_and_H_txt)));
        r.element(u"AdditionalShippingCosts",
                  read.optional_amount(e.additional_shipping, lister::box_caption(lister::Box::Ipurhase_Add_ship_txt)));
        const QString insurance = insurance_option(e.insurance).value_or(QString());
        if (!insurance.isEmpty()) {
            r.element(u"InsuranceOption", insurance);
            if (insurance_charged(e.insurance))
                r.element(u"InsuranceFee", read.optional_amount(e.insurance_fee, lister::box_caption(lister::Box::ship_insure_txt)));
        }
        if (sales_tax_charged(e.sales_tax_state)) {
            r.element(u"SalesTaxState", sales_tax_state(e.sales_tax_state).value_or(QString()));
            r.element(u"SalesTaxPercent",
                      read.optional_percent(e.sales_tax_percent, lister::box_caption(lister::Box::Ipurhase_sales_tax_txt)));
        }
        // The blank a saved empty policy holds is no instruction.
        r.section(u"CheckoutInstructions", e.checkout_instructions.trimmed().isEmpty() ? QString() : e.checkout_instructions);
        r.flag(e.payby[6], "<ShippingInTax>1</ShippingInTax>");
    }
    r.element(u"UUID", uuid);
    r.line("<Version>2</Version>");
    out.gift_services_not_sent = gift_services_ticked(e);
    out.text = r.finish("</request>");
    return out;
}

}
