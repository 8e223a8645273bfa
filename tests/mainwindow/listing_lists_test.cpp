#include "composed_window.h"

#include "mainwindow/view_bar.h"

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

    struct ListCase {
        const char* name;
        int count;
        const char* shown;
        int position;
        const char* text_there;
        const char* item_data_there;
    };
    const ListCase cases[] = {
        {"list_region_combo", 61, "Do not list regionally", 60, "WI-Milwaukee", nullptr},
        {"country_loc_combo", 13, "United States", 12, "Switzerland", nullptr},
        {"gift_icon_combo", 2, "No gift icon", 1, "Gift Service", nullptr},
        {"Ipurhase_Sale_tax_loc_combo", 53, "No Sales Tax", 9, "Dist Columbia", nullptr},
        {"counter_combo", 5, "Counter Style", 0, "Counter Style", nullptr},
        {"Shipping_service_combo", 336, "UPSGround", 335, "UK_SellersStandardRateShipping", "290"},
        {"Shipping_service_combo", 336, "UPSGround", 10, "UPSGround", "0"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto& box = composed.w<QComboBox>(QString::fromLatin1(c.name));
        EXPECT_EQ(box.count(), c.count);
        EXPECT_EQ(mainwindow::shown_list_text(box), QString::fromUtf8(c.shown));
        EXPECT_EQ(box.itemText(c.position), QString::fromUtf8(c.text_there));
        if (c.item_data_there) {
            EXPECT_EQ(box.itemData(c.position).toString(), QString::fromLatin1(c.item_data_there));
        }
    }
}

}
