/*
 * Widget tests of ViewsPage over the views fixture. Each test first selects the bob99 eBay seller
 * layout with the "Template Auctions" status, then creates the page at a fixed size, shows it and
 * waits until it is exposed, so visibility and header section sizes are real values. One test
 * switches layouts through AuctionViews and checks which grid is visible and how many rows it
 * shows. The other stores column widths and an alternating colour in the settings and checks that
 * restoring applies them to both grids without writing anything else.
 */
#include "views_fixture.h"

#include "core/setting_values.h"
#include "views/auction_grid.h"
#include "views/auction_grid_model.h"
#include "views/views_page.h"

#include <QHeaderView>
#include <QTest>

using namespace gavelry;
using gavelry::test::ViewsTest;
using core::ViewTable;

namespace {

class ViewsPageTest : public ViewsTest {
protected:
    ViewsPageTest()
    {
        // Selected before the page exists, so the page opens on the seller layout with the seller
        // grid showing.
        show("Seller", "bob99", "eBay", "Template Auctions");
        page = std::make_unique<views::ViewsPage>(*views);
        page->resize(1200, 500);
        page->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    std::unique_ptr<views::ViewsPage> page;
};

TEST_F(ViewsPageTest, TheLayoutSwitchShowsTheGridOfTheLayoutWithItsRows)
{
    EXPECT_TRUE(page->seller_grid().isVisible());
    EXPECT_FALSE(page->buyer_grid().isVisible());
    EXPECT_EQ(page->seller_grid().objectName(), "seller_grid");
    EXPECT_EQ(page->buyer_grid().objectName(), "buyer_grid");

    views->Auction_type_lst_Click("Bidder");
    EXPECT_TRUE(page->buyer_grid().isVisible());
    EXPECT_FALSE(page->seller_grid().isVisible());
    // "Template Auctions" has no buyer view: "All Auctions" it is.
    EXPECT_EQ(page->buyer_grid().grid_model().rowCount(), 3);

    views->Auction_type_lst_Click("Seller");
    EXPECT_TRUE(page->seller_grid().isVisible());
    EXPECT_EQ(page->seller_grid().grid_model().rowCount(), 6);
}

TEST_F(ViewsPageTest, TheLoadRestoresWidthsAndColoursOfBothGrids)
{
    const double dpi = page->seller_grid().logicalDpiX();
    // Widths are stored in twips, converted with the grid's own logical DPI, so reading them back
    // yields exactly 77 pixels.
    core::set_grid_column_width(book.settings, core::GridSection::Seller, 2, core::pixels_to_twips(77, dpi));
    core::set_grid_column_width(book.settings, core::GridSection::Buyer, 16, core::pixels_to_twips(201, dpi));
    book.settings.set(core::setting::oddgrid, core::colour_setting_text(QColor(1, 2, 3)));

    // Reads the stored widths and colour into both grids.
    page->restore_grid_settings();

    // A hidden bulk listing column gets its width when the bulk view shows it.
    page->seller_grid().set_bulk_columns_visible(true);
    EXPECT_EQ(page->seller_grid().horizontalHeader()->sectionSize(2), 77);
    EXPECT_EQ(page->buyer_grid().horizontalHeader()->sectionSize(16), 201);
    // Buyer column 2 has no stored width and keeps the default width from grid_columns.
    EXPECT_EQ(page->buyer_grid().horizontalHeader()->sectionSize(2), views::grid_columns(ViewTable::Bidder)[2].width);
    EXPECT_EQ(page->seller_grid().palette().color(QPalette::AlternateBase), QColor(1, 2, 3));
    EXPECT_EQ(page->buyer_grid().palette().color(QPalette::AlternateBase), QColor(1, 2, 3));
    // Restoring is no resize of the user's: nothing else got stored.
    book.settings.sync();
    EXPECT_FALSE(book.settings.contains("Sellergrid", "3"));
}

}
