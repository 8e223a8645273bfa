/*
 * Turns one <Transaction> element of a Trading reply into a TradingTransaction. Its nested <Item>
 * goes through read_trading_item, and the price, quantity, buyer, ship-to address, shipping
 * amounts and status are read from paths under the transaction. Unreadable amounts and counts are
 * noted in the transaction's own unreadable list, separate from the item's list.
 */
#include "ebayapi/trading_transaction.h"

#include "ebayapi/reply_fields.h"

namespace gavelry::ebayapi {

TradingTransaction read_trading_transaction(pugi::xml_node t)
{
    TradingTransaction r;
    r.item = read_trading_item(t.child("Item"));
    r.transaction_id = text_at(t, "TransactionID");
    r.transaction_price = money_at(t, "TransactionPrice", r.unreadable);
    // When TransactionPrice or its currencyID attribute is absent, the attribute tests false and
    // transaction_currency stays nullopt.
    if (const pugi::xml_attribute id = t.child("TransactionPrice").attribute("currencyID"))
        r.transaction_currency = QString::fromUtf8(id.value());
    r.quantity_purchased = integer_at(t, "QuantityPurchased", r.unreadable);

    // child gives an empty node when there is no Buyer, and pugixml lookups on an empty node give
    // empty nodes again, so the reads below run either way.
    const pugi::xml_node buyer = t.child("Buyer");
    r.buyer_email = text_at(buyer, "Email");
    r.buyer_id = text_at(buyer, "UserID");
    r.buyer_feedback = number_at(buyer, "FeedbackScore");
    r.buyer_site = text_at(buyer, "Site");
    const pugi::xml_node address = buyer.first_element_by_path("BuyerInfo/ShippingAddress");
    r.ship_to_name = text_at(address, "Name");
    r.ship_to_street1 = text_at(address, "Street1");
    r.ship_to_street2 = text_at(address, "Street2");
    r.ship_to_city = text_at(address, "CityName");
    r.ship_to_state = text_at(address, "StateOrProvince");
    r.ship_to_postal_code = text_at(address, "PostalCode");
    r.ship_to_country = text_at(address, "CountryName");

    r.insurance_fee = money_at(t, "ShippingDetails/InsuranceFee", r.unreadable);
    if (const pugi::xml_node option = t.first_element_by_path("ShippingDetails/ShippingServiceOptions")) {
        r.shipping_cost = money_at(option, "ShippingServiceCost", r.unreadable);
        r.shipping_additional_cost = money_at(option, "ShippingServiceAdditionalCost", r.unreadable);
    }

    const pugi::xml_node status = t.child("Status");
    // Unlike the item's listing times, this time is read without an unreadable list.
    r.last_time_modified = time_at(status, "LastTimeModified");
    r.checkout_status = text_at(status, "CheckoutStatus");
    r.complete_status = text_at(status, "CompleteStatus");
    r.payment_method_used = text_at(status, "PaymentMethodUsed");
    r.ebay_payment_status = text_at(status, "eBayPaymentStatus");
    return r;
}

}
