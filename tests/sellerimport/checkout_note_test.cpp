/*
 * Checks the note that status_log_note builds from a set of checkout codes and a time, and how
 * prepend_status_log puts a new note in front of an older log. Each table row gives a case name,
 * the codes and the whole note expected; the suite names each generated test after that row's
 * name.
 */
#include "qstring_printer.h"
#include "sellerimport/checkout_note.h"

#include <gtest/gtest.h>

using gavelry::sellerimport::CheckoutCodes;
using gavelry::sellerimport::status_log_note;

namespace {

// The time passed in has no zone; every stamped line expects it with " GMT" added, so
// status_log_note appends the zone itself.
const QString when = QStringLiteral("12/10/2026 9:15:00 AM");
const QString stamp = when + QStringLiteral(" GMT");

// The name becomes the generated test's name, so it must stay letters and digits for gtest to
// accept it.
struct NoteCase {
    const char* name;
    CheckoutCodes codes;
    QString note;
};

class CheckoutNote : public ::testing::TestWithParam<NoteCase> {};

TEST_P(CheckoutNote, HasOneLineForEachKnownCode)
{
    // Each line of a note begins with CRLF, so an empty note means no code in the set was known.
    EXPECT_EQ(status_log_note(GetParam().codes, when), GetParam().note);
}

// The rows show that lines follow the order of the codes, that "Checkout incomplete" never carries
// a time even when given as the second code, and that codes the function does not know add no line
// at all.
INSTANTIATE_TEST_SUITE_P(
    Codes, CheckoutNote,
    ::testing::Values(
        NoteCase{"CompleteWithPayPal",
                 {"CheckoutComplete", "Complete", "PayPal", "NoPaymentFailure"},
                 "\r\nEbay Checkout Status: Checkout is Complete - " + stamp +
                     "\r\nEbay Checkout Status: Buyer to pay with PayPal - " + stamp},
        NoteCase{"IncompleteCarriesNoTime", {"CheckoutIncomplete", "", "", ""}, "\r\nEbay Checkout Status: Checkout incomplete"},
        NoteCase{"OnlyCompleteStatusGiven", {"", "Incomplete", "None", ""},
                 "\r\nEbay Checkout Status: Checkout incomplete\r\nEbay Checkout Status: No payment method specified - " + stamp},
        NoteCase{"SellerRespondedAndBouncedCheck", {"SellerResponded", "", "PersonalCheck", "BuyerECheckBounced"},
                 "\r\nEbay Checkout Status: Seller responded to buyer's request - " + stamp +
                     "\r\nEbay Checkout Status: Buyer to pay with Personal check - " + stamp +
                     "\r\nEbay Checkout Payment Status: Buyer's check bounced - " + stamp},
        NoteCase{"PayPalInProgress", {"BuyerRequestsTotal", "", "", "PayPalPaymentInProcess"},
                 "\r\nEbay Checkout Status: Buyer Request Total - " + stamp +
                     "\r\nEbay Checkout Payment Status: PayPal payment in progress - " + stamp},
        NoteCase{"UnknownCodesAddNothing", {"CustomCode", "Whatever", "Paybox", "PaymentInProcess"}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StatusLog, TheNoteGoesInFrontOfTheOldLog)
{
    using gavelry::sellerimport::prepend_status_log;
    // The new note comes first, then CRLF, then the old log; with both empty only that CRLF is
    // left.
    EXPECT_EQ(prepend_status_log(QStringLiteral("\r\nline"), QStringLiteral("old")), QStringLiteral("\r\nline\r\nold"));
    EXPECT_EQ(prepend_status_log(QString(), QString()), QStringLiteral("\r\n"));
}

}
