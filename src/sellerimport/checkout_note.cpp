/*
 * Turns a transaction's checkout codes into the lines put in front of a sale row's status log.
 * Each code is looked up in its own fixed table. A row that is found adds one line of its text,
 * followed by the last-modified text and GMT unless the row says not to. The checkout line comes
 * from CheckoutStatus, or from CompleteStatus only when CheckoutStatus is empty.
 */
#include "sellerimport/checkout_note.h"

#include <array>
#include <span>

namespace gavelry::sellerimport {

namespace {

// with_time defaults to true, so only the rows that set it false, the incomplete ones, leave out
// the time.
struct CodeText {
    const char* code;
    const char* text;
    bool with_time = true;
};

// The checkout's progress. CheckoutStatus tells the four states; replies that
// carry only CompleteStatus fall back to its two.
constexpr std::array<CodeText, 4> checkout_status_table = {{
    {"CheckoutComplete", "Ebay Checkout Status: Checkout is Complete - "},
    {"CheckoutIncomplete", "Ebay Checkout Status: Checkout incomplete", false},
    {"BuyerRequestsTotal", "Ebay Checkout Status: Buyer Request Total - "},
    {"SellerResponded", "Ebay Checkout Status: Seller responded to buyer's request - "},
}};

// Pending gives the same incomplete text, with no time.
constexpr std::array<CodeText, 3> complete_status_table = {{
    {"Complete", "Ebay Checkout Status: Checkout is Complete - "},
    {"Incomplete", "Ebay Checkout Status: Checkout incomplete", false},
    {"Pending", "Ebay Checkout Status: Checkout incomplete", false},
}};

// The methods eBay still names; its eBayPayments electronic check and Paybox
// have no code of their own in the Trading API.
constexpr std::array<CodeText, 8> payment_method_table = {{
    {"None", "Ebay Checkout Status: No payment method specified - "},
    {"CCAccepted", "Ebay Checkout Status: Buyer to pay with eBayPayments credit card - "},
    {"MOCC", "Ebay Checkout Status: Buyer to pay with Money order/cashiers check - "},
    {"PersonalCheck", "Ebay Checkout Status: Buyer to pay with Personal check - "},
    {"COD", "Ebay Checkout Status: Buyer to pay with COD - "},
    {"VisaMC", "Ebay Checkout Status: Buyer to pay with Visa/Mastercard - "},
    {"Other", "Ebay Checkout Status: Buyer to pay with Other specified - "},
    {"PayPal", "Ebay Checkout Status: Buyer to pay with PayPal - "},
}};

// Only failures and a payment under way are noted.
constexpr std::array<CodeText, 4> payment_status_table = {{
    {"BuyerECheckBounced", "Ebay Checkout Payment Status: Buyer's check bounced - "},
    {"BuyerCreditCardFailed", "Ebay Checkout Payment Status: Buyer's credit card failed - "},
    {"BuyerFailedPaymentReportedBySeller", "Ebay Checkout Payment Status: Buyer failed payment as reported by seller - "},
    {"PayPalPaymentInProcess", "Ebay Checkout Payment Status: PayPal payment in progress - "},
}};

// Looks for an exact, case-sensitive match on the code, and the first match wins. An unknown or
// empty code gives null.
const CodeText* find(std::span<const CodeText> table, const QString& code)
{
    for (const CodeText& row : table)
        if (code == QLatin1String(row.code))
            return &row;
    return nullptr;
}

// A null row adds nothing, so callers pass find's result straight in.
void append(QString& note, const CodeText* row, const QString& last_modified_text)
{
    if (!row)
        return;
    // For the Complete row and time text T, this adds CR LF, the row text, T and " GMT". Every
    // line, the first too, therefore starts with a break.
    note += QStringLiteral("\r\n") + QLatin1String(row->text);
    if (row->with_time)
        note += last_modified_text + QStringLiteral(" GMT");
}

}

QString status_log_note(const CheckoutCodes& codes, const QString& last_modified_text)
{
    QString note;
    // A non-empty CheckoutStatus wins even when its table lacks it, and then no checkout line is
    // written.
    const CodeText* checkout = codes.checkout_status.isEmpty() ? find(complete_status_table, codes.complete_status)
                                                               : find(checkout_status_table, codes.checkout_status);
    append(note, checkout, last_modified_text);
    append(note, find(payment_method_table, codes.payment_method_used), last_modified_text);
    // NoPaymentFailure is in no row, so a payment without a failure adds nothing here.
    append(note, find(payment_status_table, codes.ebay_payment_status), last_modified_text);
    return note;
}

QString prepend_status_log(const QString& note, const QString& old_log)
{
    // An empty note still gives a leading CR LF, and an empty old log gives a trailing one.
    return note + QStringLiteral("\r\n") + old_log;
}

}
