/*
 * Pushes a set of row and list-bar colours onto three grids and the list bar below a window, and
 * reads back the colours they show. An AuctionGrid gets its two row colours through its own call;
 * any other item view gets a palette with Base and AlternateBase set and alternating rows switched
 * on. The read-back always takes the grids' palettes.
 */
#include "setup/window_colours.h"

#include "navigation/list_bar.h"
#include "views/auction_grid.h"

#include <QAbstractItemView>
#include <QPalette>

namespace gavelry::setup {

namespace {

// The order matters to shown_window_colours, where the last grid found supplies even and odd.
constexpr const char* grids[] = {"seller_grid", "buyer_grid", "feedback_grid"};

}

void apply_window_colours(QWidget& window, const core::WindowColours& colours)
{
    for (const char* name : grids) {
        auto* grid = window.findChild<QAbstractItemView*>(QLatin1String(name));
        // A grid that is missing, or is not an item view, gives null and is passed over.
        if (auto* auction_grid = qobject_cast<views::AuctionGrid*>(grid)) {
            auction_grid->apply_row_colours({colours.even, colours.odd});
        } else if (grid) {
            QPalette p = grid->palette();
            // With alternating rows on, Base colours rows 0, 2, 4 and AlternateBase colours the
            // rows between.
            p.setColor(QPalette::Base, colours.even);
            p.setColor(QPalette::AlternateBase, colours.odd);
            grid->setPalette(p);
            grid->setAlternatingRowColors(true);
        }
    }
    if (auto* bar = window.findChild<navigation::ListBar*>(QStringLiteral("ctListBar1")))
        bar->set_background(colours.listbar);
}

core::WindowColours shown_window_colours(QWidget& window, const core::WindowColours& fallback)
{
    core::WindowColours shown = fallback;
    for (const char* name : grids) {
        if (auto* grid = window.findChild<QAbstractItemView*>(QLatin1String(name))) {
            // Each grid found overwrites the last, so with all three present feedback_grid's
            // colours are returned.
            shown.even = grid->palette().color(QPalette::Base);
            shown.odd = grid->palette().color(QPalette::AlternateBase);
        }
    }
    if (auto* bar = window.findChild<navigation::ListBar*>(QStringLiteral("ctListBar1")))
        shown.listbar = bar->background();
    return shown;
}

}
