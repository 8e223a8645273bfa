/*
 * Builds the <Item> XML fragment of a new listing from a NewListing, writing its children in one
 * fixed sequence. ItemWriter only appends to one string. element drops unset or empty values,
 * amount writes a Money with a currencyID attribute, category wraps an id in a CategoryID child,
 * and open and close add bare tags. trading_item_element calls the writer in output order and
 * returns what take hands over.
 */
#include "ebayapi/new_listing.h"

#include "ebayapi/xml_text.h"

namespace gavelry::ebayapi {

namespace {

// The order of calls is the order of elements in the output. Nothing here pairs each open with its
// close, so the caller must do that.
class ItemWriter {
public:
    // The one currency written on every amount of the item.
    explicit ItemWriter(QString currency) : currency_(std::move(currency)) {}

    // An element with no value is left out, never sent empty.
    void element(QStringView name, const std::optional<QString>& value)
    {
        if (value)
            element(name, *value);
    }
    void element(QStringView name, const QString& value)
    {
        // An empty text writes nothing, so an empty entry in a list such as listing_enhancements
        // adds no element.
        if (!value.isEmpty())
            text_ += xml_element(name, value);
    }
    void amount(QStringView name, const std::optional<core::Money>& value)
    {
        if (!value)
            return;
        const QString tag = name.toString();
        // The currency is escaped because it goes into an attribute. The amount's text comes from
        // to_plain as it stands.
        text_ += QLatin1Char('<') + tag + QStringLiteral(" currencyID=\"") + xml_escape(currency_) +
                 QStringLiteral("\">") + value->to_plain() + QStringLiteral("</") + tag + QLatin1Char('>');
    }
    void category(QStringView name, const std::optional<QString>& id)
    {
        // An id of only blanks counts as none, so no empty PrimaryCategory or SecondaryCategory
        // wrapper is written.
        if (!id || id->trimmed().isEmpty())
            return;
        open(name);
        element(u"CategoryID", id);
        close(name);
    }
    void open(QStringView name) { text_ += QLatin1Char('<') + name.toString() + QLatin1Char('>'); }
    void close(QStringView name) { text_ += QStringLiteral("</") + name.toString() + QLatin1Char('>'); }
    // Moves the built text out, so call it once, after the closing tag.
    QString take() { return std::move(text_); }

private:
    QString currency_;
    QString text_;
};

}

// The children in the order of eBay's ItemType sequence; eBay refuses an
// item whose elements come in any other order.
QString trading_item_element(const NewListing& l)
{
    // An unset currency gives an empty string here, so every amount then carries an empty
    // currencyID.
    ItemWriter w(l.currency.value_or(QString()));
    w.open(u"Item");
    w.amount(u"BuyItNowPrice", l.buy_it_now_price);
    w.element(u"Country", l.country);
    w.element(u"Currency", l.currency);
    w.element(u"Description", l.description);
    w.element(u"HitCounter", l.hit_counter);
    w.element(u"ListingDuration", l.listing_duration);
    // Each entry becomes its own repeated element, in list order.
    for (const QString& enhancement : l.listing_enhancements)
        w.element(u"ListingEnhancement", enhancement);
    w.element(u"ListingType", l.listing_type);
    w.element(u"Location", l.location);
    for (const QString& method : l.payment_methods)
        w.element(u"PaymentMethods", method);
    w.element(u"PayPalEmailAddress", l.paypal_email);
    w.category(u"PrimaryCategory", l.primary_category);
    // False writes nothing at all rather than "false".
    if (l.private_listing)
        w.element(u"PrivateListing", QStringLiteral("true"));
    w.element(u"Quantity", l.quantity);
    w.element(u"RegionID", l.region_id);
    w.amount(u"ReservePrice", l.reserve_price);
    w.element(u"ScheduleTime", l.schedule_time);
    w.category(u"SecondaryCategory", l.secondary_category);
    if (l.shipping) {
        const NewListing::Shipping& s = *l.shipping;
        w.open(u"ShippingDetails");
        if (s.sales_tax) {
            w.open(u"SalesTax");
            w.element(u"SalesTaxPercent", s.sales_tax->percent);
            w.element(u"SalesTaxState", s.sales_tax->state);
            w.close(u"SalesTax");
        }
        // ShippingServiceOptions is always written inside ShippingDetails, even when none of its
        // values are set.
        w.open(u"ShippingServiceOptions");
        w.amount(u"ShippingInsuranceCost", s.insurance);
        w.element(u"ShippingService", s.service);
        w.amount(u"ShippingServiceCost", s.cost);
        w.amount(u"ShippingServiceAdditionalCost", s.additional_cost);
        // Only one service option is ever sent, so its priority is always 1.
        w.element(u"ShippingServicePriority", QStringLiteral("1"));
        w.close(u"ShippingServiceOptions");
        w.close(u"ShippingDetails");
    }
    for (const QString& where : l.ship_to_locations)
        w.element(u"ShipToLocations", where);
    w.element(u"Site", l.site);
    w.amount(u"StartPrice", l.start_price);
    w.element(u"SubTitle", l.subtitle);
    w.element(u"Title", l.title);
    w.element(u"UUID", l.uuid);
    // PictureDetails is written only when at least one picture field is set, so no empty wrapper
    // goes out.
    if (!l.picture_urls.isEmpty() || l.gallery_type || l.gallery_url) {
        w.open(u"PictureDetails");
        w.element(u"GalleryType", l.gallery_type);
        w.element(u"GalleryURL", l.gallery_url);
        for (const QString& url : l.picture_urls)
            w.element(u"PictureURL", url);
        w.close(u"PictureDetails");
    }
    w.close(u"Item");
    return w.take();
}

}
