/*
 * Declares TransactionSpec, one sale with defaults for every field, so a test sets only item_id,
 * transaction_id and what it checks. transaction_xml turns it into XML.
 */
#pragma once

#include <string>

namespace gavelry::fake_ebay {

// The common fields of one sale, for tests that do not need more.
struct TransactionSpec {
    std::string item_id{};
    std::string transaction_id{};
    std::string title = "Brass lamp";
    std::string listing_type = "FixedPriceItem";
    std::string start_time = "2026-12-01T10:00:00.000Z";
    std::string end_time = "2026-12-08T10:00:00.000Z";
    std::string currency = "USD";
    std::string price = "10.00";
    int quantity = 1;
    std::string buyer_id = "carol";
    std::string buyer_email = "carol@example.com";
    int buyer_feedback = 12;
    std::string buyer_site = "US";
    std::string ship_to_name = "Carol Buyer";
    std::string street1 = "1 Main St";
    // An empty street2 still gives an empty Street2 element, unlike the optional shipping fields.
    std::string street2{};
    std::string city = "Springfield";
    std::string state = "IL";
    std::string postal_code = "62701";
    std::string country = "United States";
    // A non-empty value adds ShippingServiceOptions inside ShippingDetails.
    std::string shipping_cost{};  // empty: no ShippingServiceOptions
    std::string shipping_additional_cost{};
    // A non-empty value alone is enough to write ShippingDetails.
    std::string insurance_fee{};
    // This one value fills both CreatedDate and Status/LastTimeModified.
    std::string last_modified = "2026-12-10T09:15:00.000Z";
    std::string checkout_status = "CheckoutComplete";
    std::string complete_status = "Complete";
    std::string payment_method = "PayPal";
    std::string payment_status = "NoPaymentFailure";
};

// A <Transaction> element as GetSellerTransactions returns it.
std::string transaction_xml(const TransactionSpec& spec);

}
