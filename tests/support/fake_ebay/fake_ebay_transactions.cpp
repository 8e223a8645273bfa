/*
 * Writes a TransactionSpec as a <Transaction> element, with its child elements in a fixed order.
 * Buyer, Item and Status are always written. ShippingDetails appears only when a shipping cost or
 * insurance fee is set.
 */
#include "support/fake_ebay/fake_ebay_transactions.h"

#include "support/fake_ebay/fake_ebay_server.h"

namespace gavelry::fake_ebay {

std::string transaction_xml(const TransactionSpec& s)
{
    auto amount = [&](std::string_view name, const std::string& value) { return amount_element(name, s.currency, value); };
    std::string x = "<Transaction>";
    x += "<Buyer>" + element("Email", s.buyer_email) + element("FeedbackScore", std::to_string(s.buyer_feedback)) +
         element("Site", s.buyer_site) + element("UserID", s.buyer_id) + "<BuyerInfo><ShippingAddress>" +
         element("Name", s.ship_to_name) + element("Street1", s.street1) + element("Street2", s.street2) +
         element("CityName", s.city) + element("StateOrProvince", s.state) + element("CountryName", s.country) +
         element("PostalCode", s.postal_code) + "</ShippingAddress></BuyerInfo></Buyer>";
    // This is the same optional block item_xml writes, except that it has no
    // ShippingServicePriority.
    if (!s.shipping_cost.empty() || !s.insurance_fee.empty()) {
        x += "<ShippingDetails>";
        if (!s.insurance_fee.empty())
            x += amount("InsuranceFee", s.insurance_fee);
        if (!s.shipping_cost.empty()) {
            x += "<ShippingServiceOptions>" + element("ShippingService", "USPSPriority") +
                 amount("ShippingServiceCost", s.shipping_cost);
            if (!s.shipping_additional_cost.empty())
                x += amount("ShippingServiceAdditionalCost", s.shipping_additional_cost);
            x += "</ShippingServiceOptions>";
        }
        x += "</ShippingDetails>";
    }
    // CreatedDate and Status/LastTimeModified both take last_modified, so stored_transaction reads
    // the same mod_time either way.
    x += element("CreatedDate", s.last_modified);
    x += "<Item>" + element("ItemID", s.item_id) + "<ListingDetails>" + element("StartTime", s.start_time) +
         element("EndTime", s.end_time) + "</ListingDetails>" + element("ListingType", s.listing_type) +
         element("Title", s.title) + "</Item>";
    x += element("QuantityPurchased", std::to_string(s.quantity));
    x += "<Status>" + element("eBayPaymentStatus", s.payment_status) + element("CheckoutStatus", s.checkout_status) +
         element("LastTimeModified", s.last_modified) + element("PaymentMethodUsed", s.payment_method) +
         element("CompleteStatus", s.complete_status) + "</Status>";
    x += element("TransactionID", s.transaction_id);
    x += amount("TransactionPrice", s.price);
    x += "</Transaction>";
    return x;
}

}
