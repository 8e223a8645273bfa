#include "ebayapi/trading_transaction.h"

#include "ebayapi/trading_call.h"

namespace gavelry::ebayapi {

namespace {

std::optional<QString> text_at(pugi::xml_node node, const char* path)
{
    const pugi::xml_node found = node.first_element_by_path(path);
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(found.text().get());
}

std::optional<core::Money> money_at(pugi::xml_node node, const char* path)
{
    const auto text = text_at(node, path);
    return text ? core::Money::parse_plain(text->trimmed()) : std::nullopt;
}

}

TradingTransaction read_trading_transaction(pugi::xml_node t)
{
    TradingTransaction r;
    r.item = read_trading_item(t.child("Item"));
    r.transaction_id = text_at(t, "TransactionID");
    r.transaction_price = money_at(t, "TransactionPrice");
    if (const auto q = text_at(t, "QuantityPurchased")) {
        bool ok = false;
        const qint64 n = q->trimmed().toLongLong(&ok);
        if (ok)
            r.quantity_purchased = n;
    }

    const pugi::xml_node buyer = t.child("Buyer");
    r.buyer_email = text_at(buyer, "Email");
    r.buyer_id = text_at(buyer, "UserID");
    if (const auto score = text_at(buyer, "FeedbackScore")) {
        bool ok = false;
        const double n = score->trimmed().toDouble(&ok);
        if (ok)
            r.buyer_feedback = n;
    }
    r.buyer_site = text_at(buyer, "Site");
    const pugi::xml_node address = buyer.first_element_by_path("BuyerInfo/ShippingAddress");
    r.ship_to_name = text_at(address, "Name");
    r.ship_to_street1 = text_at(address, "Street1");
    r.ship_to_street2 = text_at(address, "Street2");
    r.ship_to_city = text_at(address, "CityName");
    r.ship_to_state = text_at(address, "StateOrProvince");
    r.ship_to_postal_code = text_at(address, "PostalCode");
    r.ship_to_country = text_at(address, "CountryName");

    r.insurance_fee = money_at(t, "ShippingDetails/InsuranceFee");
    if (const pugi::xml_node option = t.first_element_by_path("ShippingDetails/ShippingServiceOptions")) {
        r.shipping_cost = money_at(option, "ShippingServiceCost");
        r.shipping_additional_cost = money_at(option, "ShippingServiceAdditionalCost");
    }

    const pugi::xml_node status = t.child("Status");
    if (const auto modified = text_at(status, "LastTimeModified")) {
        const QString stored = stored_ebay_time(*modified);
        if (!stored.isEmpty())
            r.last_time_modified = stored;
    }
    r.checkout_status = text_at(status, "CheckoutStatus");
    r.complete_status = text_at(status, "CompleteStatus");
    r.payment_method_used = text_at(status, "PaymentMethodUsed");
    r.ebay_payment_status = text_at(status, "eBayPaymentStatus");
    return r;
}

}
