/*
 * A page that stacks the seller and buyer grids with equal stretch and shows only the one matching
 * the layout AuctionViews announces. Column widths and row colours are pushed to both grids, so
 * the hidden one is already up to date when it is shown.
 */
#include "views/views_page.h"

#include "views/auction_grid.h"
#include "views/auction_views.h"

#include <QVBoxLayout>

namespace gavelry::views {

ViewsPage::ViewsPage(AuctionViews& views, QWidget* parent)
    : QWidget(parent), views_(views), seller_grid_(new AuctionGrid(views, ViewTable::seller, this)),
      buyer_grid_(new AuctionGrid(views, ViewTable::Bidder, this))
{
    setObjectName(QStringLiteral("views_page"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(seller_grid_, 1);
    page->addWidget(buyer_grid_, 1);
    // The connection only covers later layout changes.
    connect(&views_, &AuctionViews::layout_shown, this, &ViewsPage::show_layout);
    // This call sets the visibility for the layout already selected when the page is built.
    show_layout(views_.context().selection.layout());
}

void ViewsPage::show_layout(ViewTable layout)
{
    seller_grid_->setVisible(layout == ViewTable::seller);
    buyer_grid_->setVisible(layout == ViewTable::Bidder);
}

void ViewsPage::restore_grid_settings()
{
    seller_grid_->restore_column_widths();
    buyer_grid_->restore_column_widths();
    // Colours come from the settings held in the views' context and go to both grids through
    // apply_row_colours.
    apply_row_colours(grid_row_colours(views_.context().settings));
}

void ViewsPage::apply_row_colours(const GridRowColours& colours)
{
    seller_grid_->apply_row_colours(colours);
    buyer_grid_->apply_row_colours(colours);
}

}
