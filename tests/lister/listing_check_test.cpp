/*
 * Runs the pure check of a listing's six essential texts through a table of cases. Each case
 * copies one all-valid ListingTexts, applies its change, runs check_essential_listing_data in a US
 * English locale, and then compares the reported control, message and title. When the case's
 * control is empty, it expects no failure instead. A second test runs the same check in a German
 * locale, showing that the bid and quantity are read with the locale passed in.
 */
#include "lister/editor/listing_check.h"

#include <gtest/gtest.h>
#include <functional>

using namespace gavelry::lister;

namespace {

// Every case starts from these texts, which pass the check. They are given in the order
// ListingTexts takes them, and each case then changes one or two fields by name.
ListingTexts valid()
{
    return {QStringLiteral("11116"), QStringLiteral("9.99"), QStringLiteral("1"),
            QStringLiteral("7"),     QStringLiteral("Mint"), QStringLiteral("Leeds")};
}

// One table row: the generated test's name, the edit applied to the valid texts, and the expected
// failure's control object name, message and dialog title.
struct CheckCase {
    const char* name;
    // Edits the copy made from valid() in place; the all_valid case passes a lambda that does
    // nothing.
    std::function<void(ListingTexts&)> change;
    // Empty: the listing passes.
    QString control;
    QString message;
    QString title;
};

// gtest prints a failing parameter through this overload, so the report shows the case name rather
// than the struct's raw bytes.
void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

// Texts shared by several cases that fail on the same box, so each message is written once.
const QString category_box = QStringLiteral("category_no_txt_0");
const QString no_category = QStringLiteral("Enter a category number");
const QString no_bid = QStringLiteral("Enter a minimum bid amount");
const QString no_quantity = QStringLiteral("Enter a minimum quantity amount");
const QString bad_duration = QStringLiteral("Enter an auction duration of 1 days or more");

// Value-parameterized fixture: each CheckCase in the table below becomes a test of its own.
class ListingCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(ListingCheck, FirstFailingInputIsReportedWithItsMessageAndTitle)
{
    const CheckCase& c = GetParam();
    ListingTexts texts = valid();
    c.change(texts);

    // The US English locale makes '.' the decimal point, so "9.99", "0.99" and "1.5" are read as
    // decimals.
    const auto failure = check_essential_listing_data(texts, QLocale(QLocale::English, QLocale::UnitedStates));

    // A streamed gtest message is only evaluated when the expectation fails, so failure is
    // dereferenced only when it holds a value.
    if (c.control.isEmpty()) {
        EXPECT_FALSE(failure) << failure->message.toStdString();
        return;
    }
    // A fatal assertion ends the test here when nothing failed, so the dereferences below never
    // reach an empty result.
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->control, c.control);
    EXPECT_EQ(failure->message, c.message);
    EXPECT_EQ(failure->title, c.title);
}

// The last lambda turns each case's name into the test name, so every name must be unique and made
// of letters, digits and underscores. The table pins these outcomes: only an empty or zero bid
// fails, while "-0.01" and "-5" pass. Quantity must read as a whole number of at least one, so
// "1.0" and "2" pass, but "0.99", "1.5", "abc", empty and "3000000000" fail. Duration fails when
// empty or "0", and passes for "120", "GTC" and "-1".
INSTANTIATE_TEST_SUITE_P(
    Inputs, ListingCheck,
    ::testing::Values(
        CheckCase{"all_valid", [](ListingTexts&) {}, {}, {}, {}},
        CheckCase{"category_empty", [](ListingTexts& t) { t.category_no.clear(); }, category_box, no_category, "No Category Selected"},
        CheckCase{"category_and_description_empty_reports_category_only",
                  [](ListingTexts& t) { t.category_no.clear(); t.Description1.clear(); }, category_box, no_category,
                  "No Category Selected"},
        CheckCase{"bid_zero", [](ListingTexts& t) { t.Minbid = "0.00"; }, "Minbid_txt_2", no_bid, "No Minimum Bid"},
        CheckCase{"bid_empty", [](ListingTexts& t) { t.Minbid.clear(); }, "Minbid_txt_2", no_bid, "No Minimum Bid"},
        CheckCase{"bid_negative_cent_passes", [](ListingTexts& t) { t.Minbid = "-0.01"; }, {}, {}, {}},
        CheckCase{"bid_minus_five_passes", [](ListingTexts& t) { t.Minbid = "-5"; }, {}, {}, {}},
        CheckCase{"quantity_letters", [](ListingTexts& t) { t.Quantity = "abc"; }, "Quantity_txt_2", no_quantity, "No Quantity Entered"},
        CheckCase{"quantity_below_one", [](ListingTexts& t) { t.Quantity = "0.99"; }, "Quantity_txt_2", no_quantity, "No Quantity Entered"},
        CheckCase{"quantity_empty", [](ListingTexts& t) { t.Quantity.clear(); }, "Quantity_txt_2", no_quantity, "No Quantity Entered"},
        CheckCase{"quantity_one_point_oh_passes", [](ListingTexts& t) { t.Quantity = "1.0"; }, {}, {}, {}},
        CheckCase{"quantity_two_passes", [](ListingTexts& t) { t.Quantity = "2"; }, {}, {}, {}},
        CheckCase{"quantity_one_and_a_half", [](ListingTexts& t) { t.Quantity = "1.5"; }, "Quantity_txt_2", no_quantity, "No Quantity Entered"},
        CheckCase{"quantity_past_what_ebay_takes", [](ListingTexts& t) { t.Quantity = "3000000000"; }, "Quantity_txt_2", no_quantity, "No Quantity Entered"},
        CheckCase{"duration_empty", [](ListingTexts& t) { t.duration.clear(); }, "duration_lst_1", bad_duration, "Invalid Auction Duration"},
        CheckCase{"duration_zero", [](ListingTexts& t) { t.duration = "0"; }, "duration_lst_1", bad_duration, "Invalid Auction Duration"},
        CheckCase{"duration_120_passes", [](ListingTexts& t) { t.duration = "120"; }, {}, {}, {}},
        CheckCase{"duration_GTC_passes", [](ListingTexts& t) { t.duration = "GTC"; }, {}, {}, {}},
        CheckCase{"duration_minus_one_passes", [](ListingTexts& t) { t.duration = "-1"; }, {}, {}, {}},
        CheckCase{"description_empty", [](ListingTexts& t) { t.Description1.clear(); }, "Description1_txt_2",
                  "Enter an auction description", "No Description Entered"},
        CheckCase{"description_line_break_passes", [](ListingTexts& t) { t.Description1 = "\n"; }, {}, {}, {}},
        CheckCase{"description_single_blank_passes", [](ListingTexts& t) { t.Description1 = " "; }, {}, {}, {}},
        CheckCase{"location_empty", [](ListingTexts& t) { t.location.clear(); }, "location_txt_1", "Enter an auction location",
                  "No Location Entered"},
        CheckCase{"location_blank_passes", [](ListingTexts& t) { t.location = " "; }, {}, {}, {}}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

// In the German locale ',' is the decimal point, so "0,00" reads as zero and the bid is the
// failure reported.
TEST(ListingCheckLocale, TheStartingBidAndQuantityAreReadInTheUsersLocale)
{
    ListingTexts texts = valid();
    texts.Minbid = QStringLiteral("0,00");
    texts.Quantity = QStringLiteral("1.000");
    const auto failure = check_essential_listing_data(texts, QLocale(QLocale::German, QLocale::Germany));
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->control, "Minbid_txt_2");

    // With a valid German bid the same texts pass, so "1.000" is accepted as a quantity in that
    // locale.
    texts.Minbid = QStringLiteral("2,50");
    EXPECT_FALSE(check_essential_listing_data(texts, QLocale(QLocale::German, QLocale::Germany)));
}

}
