#pragma once

#include <QString>

namespace gavelry::sellerimport {

// A transaction's checkout codes as the Trading API gives them under
// Transaction/Status.
struct CheckoutCodes {
    QString checkout_status;      // CheckoutStatus: CheckoutComplete, CheckoutIncomplete, ...
    QString complete_status;      // CompleteStatus: Complete, Incomplete, Pending
    QString payment_method_used;  // PaymentMethodUsed: PayPal, MOCC, ...
    QString ebay_payment_status;  // eBayPaymentStatus: NoPaymentFailure, ...
};

// The checkout lines that go in front of a sale row's status_log: for each of
// the checkout, payment method and payment status codes that its table
// knows, CR LF, the table's text, the last-modified text and " GMT" ("Checkout
// incomplete" carries no time). A code no table knows adds nothing, so the
// note is empty or begins with a line break.
QString status_log_note(const CheckoutCodes& codes, const QString& last_modified_text);

// The sale row's new log: the note, CR LF, then the old log.
QString prepend_status_log(const QString& note, const QString& old_log);

}
