/*
 * Builds the listing submission from links into the main window and the Lister wiring. It then
 * connects the submission to the browser page's listing buttons 1 and 2, the list bar's
 * API_relist_auction slot, seller-row changes and the page link that clears the post-succeeded
 * state. credentials_ is declared before submission_, so it is built first and can be passed to
 * it.
 */
#include "app/listing_commands.h"

#include "browser/browser_page.h"
#include "core/app_context.h"
#include "core/view_services.h"
#include "lister/widgets/lister_page.h"
#include "lister/widgets/lister_wiring.h"
#include "lister/widgets/listing_editor_wiring.h"
#include "mainwindow/frmmainfrm.h"
#include "navigation/listbar_rules.h"
#include "navigation/navigation_wiring.h"
#include "platform/db/data_control.h"
#include "views/auction_views.h"

#include <QAction>

namespace gavelry::app {

namespace {

submit::ListingSubmissionLinks links_for(core::AppContext& ctx, mainwindow::frmmainfrm& window,
                                         lister::ListerWiring& lister, db::DataControl& setup_row)
{
    submit::ListingSubmissionLinks links;
    // The editor's boxes live on the Lister page and the picture page.
    links.read_editor = [&ctx, &window, &setup_row] {
        // Each read takes the current setup row's footer and the seller view's picurl at that
        // moment; a missing row or missing views gives an empty QVariant instead.
        const QVariant footer = setup_row.has_current() ? setup_row.value(QStringLiteral("description_footer")) : QVariant();
        QVariant picurl;
        if (ctx.views && ctx.views->seller().has_current())
            picurl = ctx.views->seller().value(QStringLiteral("picurl"));
        return submit::read_listing_editor(window, footer, picurl);
    };
    // Only buttons 1 and 2 are touched; a window without a browser page, or a missing button, is
    // skipped.
    links.set_listing_buttons = [&window](bool on) {
        if (browser::BrowserPage* browser = window.browser())
            for (int button : {1, 2})
                if (QAction* action = browser->listing_button(button))
                    action->setEnabled(on);
    };
    links.select_page = [&window](int page) { window.set_current_page(page); };
    links.save_bulk_listing_values = [&window] {
        // An unset seam counts as success, so listing goes on when no bulk values need saving.
        return !window.seams.save_bulk_listing_values || window.seams.save_bulk_listing_values();
    };
    links.remove_special_characters = [&lister] { lister.editor().remove_special_characters(); };
    links.listing_preferences = [&lister] { return lister.shown_preferences(); };
    return links;
}

}

ListingCommands::ListingCommands(core::AppContext& ctx, mainwindow::frmmainfrm& window, lister::ListerWiring& lister,
                                 db::DataControl& setup_row)
    : credentials_(ctx), submission_(ctx, credentials_, links_for(ctx, window, lister, setup_row))
{
    // The button number is captured by value, so button 1 and button 2 each report their own
    // number to ctToolBar3_ButtonClick.
    if (browser::BrowserPage* browser = window.browser())
        for (int button : {1, 2})
            if (QAction* action = browser->listing_button(button))
                ctx.commands.wire(
                    action, &QAction::triggered, core::CommandKind::stores,
                    [this, button] { submission_.ctToolBar3_ButtonClick(button); }, [this] { submission_.listing_stopped(); });
    window.navigation().listbar().commands().API_relist_auction = [this] { submission_.API_relist_auction(); };
    // A row change and a refresh both reach seller_row_changed, but only for the seller table; the
    // window is the context object, so the connections end when it is destroyed.
    for (auto signal : {&views::AuctionViews::current_row_changed, &views::AuctionViews::view_refreshed})
        QObject::connect(&window.auction_views(), signal, &window, [this](core::ViewTable table) {
            if (table == core::ViewTable::seller)
                submission_.seller_row_changed();
        });
    // This link belongs to the navigation's page links, not to the list bar commands set above.
    window.navigation().page_links().clear_sdk_post_succeeded = [this] { submission_.older_road().clear_post_succeeded(); };
}

}
