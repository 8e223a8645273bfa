/*
 * Turns a listing, or the Lister's snapshot read into one, into the stored text of a bulk
 * VerifyAddItem request, and turns the schedule boxes' local time into GMT text.
 * create_bulk_item_data copies the listing's problems, records its site id and duration, then
 * writes the elements in a fixed order through RequestLines. RequestLines drops any element whose
 * value is empty, so a field the listing lacks never appears as an empty element. A UUID from
 * new_listing_uuid is written near the end, just before the Version line.
 */
#include "submit/bulk_item_data.h"

#include "core/money.h"
#include "ebayapi/xml_text.h"
#include "lister/editor/sell_page.h"

#include <QDateTime>
#include <QRegularExpression>

namespace gavelry::submit {

namespace {

// Accumulates the request text: every line, flags and wrapped elements included, ends with CR LF,
// and finish adds the closing tag with none, so the text ends without a trailing line break.
class RequestLines {
public:
    void line(const QString& text) { text_ += text + QStringLiteral("\r\n"); }
    void line(const char* text) { line(QString::fromLatin1(text)); }
    // "<name>escaped value</name>"; an element with no value is left out.
    void element(QStringView name, QStringView value)
    {
        // The empty test runs on the raw value before escaping, so an unset field leaves no
        // "<name></name>" behind.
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
    // Writes a fixed literal line only when the box is ticked; an unticked box writes no element
    // at all, not a 0.
    void flag(bool on, const char* text)
    {
        if (on)
            line(text);
    }
    QString finish(const char* last) { return text_ + QString::fromLatin1(last); }

private:
    // The tags are built by hand so the inner text goes in unchanged; the name is not escaped and
    // must already be a plain element name.
    void wrapped(QStringView name, const QString& inner)
    {
        const QString tag = name.toString();
        line(QLatin1Char('<') + tag + QLatin1Char('>') + inner + QStringLiteral("</") + tag + QLatin1Char('>'));
    }

    QString text_;
};

// An amount as the request carries it: the C form, as many places as it has.
QString plain(const std::optional<core::Money>& amount)
{
    // An absent amount gives an empty string, which element() then drops, so an unset price leaves
    // its whole element out.
    return amount ? amount->to_exact_plain() : QString();
}

}

// The regex demands exactly two digits, a colon and two digits, so "9:05" or "09:05:00" is refused
// before parsing, and fromString then refuses values such as "25:00". On a UTC+2 clock a local
// 00:30 becomes 22:30:00 of the day before.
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

// Reads the editor once through read_listing, so both overloads build the same text for the same
// data.
BulkItemData create_bulk_item_data(const ListingEditorSnapshot& editor, const QLocale& locale, const UuidSource& make_uuid)
{
    return create_bulk_item_data(read_listing(editor, locale), make_uuid);
}

BulkItemData create_bulk_item_data(const Listing& l, const UuidSource& make_uuid)
{
    using Format = Listing::Format;
    BulkItemData out;
    // Starts from the listing's own problems, and a missing site adds one more; the bulk
    // collection refuses to store or send a request with any problem.
    out.problems = l.problems;
    // A listing with no quantity gives an empty string, so Quantity is left out.
    const QString quantity = l.quantity ? QString::number(*l.quantity) : QString();
    const QString uuid = new_listing_uuid(make_uuid);
    // Without a site, site_id stays nullopt, and Country, SiteId and Currency are all left out
    // below.
    if (!l.site)
        out.problems << QStringLiteral("Country Location (Currency)");
    else
        out.site_id = l.site->site_id;
    out.duration = l.duration;

    RequestLines r;
    r.line("<?xml version='1.0' encoding='utf-8'?>");
    r.line("<request>");
    r.line("<ErrorLevel>1</ErrorLevel>");
    r.line("<DetailLevel>0</DetailLevel>");
    r.line("<Verb>VerifyAddItem</Verb>");
    // The title is escaped by escape_listing_text and then put in CDATA; the description goes into
    // CDATA as it stands.
    r.section(u"Title", lister::escape_listing_text(l.title));
    r.element(u"Category", l.category);
    r.element(u"Category2", l.category2);
    r.section(u"Description", l.description);
    r.element(u"SubtitleText", l.subtitle);
    // Already escaped: escaping it again would send "&amp;amp;".
    r.escaped(u"Location", lister::escape_listing_text(ebayapi::xml_characters(l.location)));
    r.element(u"Quantity", quantity);
    r.element(u"Country", l.site ? l.site->bulk_code : QString());
    r.element(u"MinimumBid", plain(l.minimum_bid));
    r.element(u"Duration", out.duration);
    r.element(u"SiteId", l.site ? QString::number(l.site->site_id) : QString());
    if (l.site)
        r.element(u"Currency", l.site->bulk_currency);
    // The payby boxes map by index, not in index order; box 6 is written only among the checkout
    // details below.
    r.flag(l.payby[0], "<PayPalAccepted>1</PayPalAccepted>");
    r.element(u"PayPalEmailAddress", l.paypal);
    r.flag(l.payby[1], "<MOCashiers>1</MOCashiers>");
    r.flag(l.payby[2], "<PersonalCheck>1</PersonalCheck>");
    r.flag(l.payby[3], "<VisaMaster>1</VisaMaster>");
    r.flag(l.payby[5], "<COD>1</COD>");
    r.flag(l.payby[4], "<Discover>1</Discover>");
    r.flag(l.payby[8], "<AmEx>1</AmEx>");
    r.flag(l.payby[10], "<PaymentSeeDescription>1</PaymentSeeDescription>");
    r.flag(l.payby[9], "<PaymentOther>1</PaymentOther>");
    // The picture address is sent trimmed, and only when web_address accepts it.
    if (l.picurl && web_address(*l.picurl))
        r.element(u"PictureURL", l.picurl->trimmed());
    r.element(u"ReservePrice", plain(l.reserve));
    r.flag(l.display[2], "<Private>1</Private>");
    r.flag(l.display[3], "<SuperFeatured >1</SuperFeatured >");
    r.flag(l.display[1], "<Featured>1</Featured>");
    r.flag(l.display[4], "<Highlight>1</Highlight>");
    r.flag(l.display[0], "<BoldTitle>1</BoldTitle>");
    // Gallery is always written: 0 for none, otherwise a plain or featured gallery line followed
    // by GalleryURL when one is set.
    if (l.gallery == Listing::Gallery::none) {
        r.line("<Gallery>0</Gallery>");
    } else {
        r.line(l.gallery == Listing::Gallery::plain ? "<Gallery>1</Gallery>" : "<GalleryFeatured >1</GalleryFeatured >");
        r.element(u"GalleryURL", l.gallery_url);
    }

    // An auction of quantity 3 gets Type 2, and one of quantity 1 or with no quantity gets Type 1.
    // Fixed price and store each add their own Type, so at most one Type line appears.
    if (l.format == Format::auction)
        r.line(l.quantity.value_or(0) > 1 ? "<Type>2</Type>" : "<Type>1</Type>");
    r.flag(l.format == Format::fixed_price, "<Type>9</Type>");
    r.flag(l.format == Format::store, "<Type>7</Type>");
    r.element(u"Counter", l.counter ? l.counter->bulk : QString());
    r.element(u"BuyItNowPrice", plain(l.buy_it_now));
    if (l.escrow != Listing::Escrow::none)
        r.line(l.escrow == Listing::Escrow::by_buyer ? "<Escrow>1</Escrow>" : "<EscrowBySeller>1</EscrowBySeller>");
    r.element(u"GiftIcon", l.gift_icon);
    // Any ship_to other than site only or worldwide is sent as site plus regions. The nine region
    // boxes map by position onto the nine lines, so l.regions needs at least nine entries.
    if (l.ship_to == Listing::ShipTo::site_only) {
        r.line("<ShippingOption>SiteOnly</ShippingOption>");
    } else if (l.ship_to == Listing::ShipTo::worldwide) {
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
            r.flag(l.regions[i], ship_to[i]);
    }
    r.element(u"Region", l.region);
    r.flag(l.payshipping[0], "<BuyerPaysActual>1</BuyerPaysActual>");
    r.flag(l.payshipping[1], "<BuyerPayBySellerFixed>1</BuyerPayBySellerFixed>");
    r.flag(l.payshipping[2], "<SellerPays>1</SellerPays>");
    r.flag(l.payshipping[3], "<ShipTermsSeeDescription>1</ShipTermsSeeDescription>");
    // Uses the same "yyyy-MM-dd HH:mm:ss" UTC form that schedule_time_gmt produces.
    if (l.schedule)
        r.element(u"ScheduleTime", l.schedule->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (l.costs_specified == false)
        r.line("<CheckoutDetailsSpecified>0</CheckoutDetailsSpecified>");
    // Shipping costs, insurance, sales tax, checkout instructions and the ShippingInTax box are
    // written only inside this branch.
    if (l.costs_specified == true) {
        r.line("<CheckoutDetailsSpecified>1</CheckoutDetailsSpecified>");
        r.element(u"ShippingHandlingCosts", plain(l.shipping_handling));
        r.element(u"AdditionalShippingCosts", plain(l.additional_shipping));
        // The insurance fee goes only with an insurance option, and the tax percent only when
        // sales tax is on.
        if (!l.insurance.isEmpty()) {
            r.element(u"InsuranceOption", l.insurance);
            r.element(u"InsuranceFee", plain(l.insurance_fee));
        }
        if (l.sales_tax) {
            r.element(u"SalesTaxState", l.sales_tax_state);
            r.element(u"SalesTaxPercent", plain(l.sales_tax_percent));
        }
        r.section(u"CheckoutInstructions", l.checkout_instructions);
        r.flag(l.payby[6], "<ShippingInTax>1</ShippingInTax>");
    }
    r.element(u"UUID", uuid);
    r.line("<Version>2</Version>");
    // Gift services never enter the request; this flag lets the outcome tell the seller so.
    out.gift_services_not_sent = gift_services_ticked(l.display);
    out.text = r.finish("</request>");
    return out;
}

}
