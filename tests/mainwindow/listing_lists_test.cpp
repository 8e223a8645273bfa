#include "composed_window.h"
#include "list_case.h"


#include <QComboBox>

using namespace gavelry;

namespace {

// The listing editor's lists come with the lister's page: filled in order,
// with the shipping service's eBay number as item data, showing their
// starting text once the window is up.
TEST(ListingLists, TheListersListsAreFilledWithTheirEntriesAndStartingText)
{
    test::TempBook book;
    test::start_book(book, QStringLiteral("harbourfinds"));
    test::ComposedWindow composed(book.context());
    composed.open();

    const test::ListCase cases[] = {
        {"list_region_combo", 61, "Do not list regionally", 60, "WI-Milwaukee", nullptr},
        {"country_loc_combo", 13, "United States", 12, "Switzerland", nullptr},
        {"gift_icon_combo", 2, "No gift icon", 1, "Gift Service", nullptr},
        {"Ipurhase_Sale_tax_loc_combo", 53, "No Sales Tax", 9, "Dist Columbia", nullptr},
        {"counter_combo", 5, "Counter Style", 0, "Counter Style", nullptr},
        {"Shipping_service_combo", 336, "UPSGround", 335, "UK_SellersStandardRateShipping", "290"},
        {"Shipping_service_combo", 336, "UPSGround", 10, "UPSGround", "0"},
    };
    for (const test::ListCase& c : cases)
        test::expect_list(composed.w<QComboBox>(QString::fromLatin1(c.name)), c);
}

}
