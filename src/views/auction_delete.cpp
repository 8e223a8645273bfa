#include "views/auction_delete.h"

#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "views/fee_display.h"

#include <QStringList>

namespace gavelry::views {

namespace {

constexpr int details_page = 1;

// The seller view's current row, its pending edits saved; none in the buyer
// view or an empty one.
db::DataControl* current_seller_row(core::AppContext& ctx)
{
    core::ViewServices* views = ctx.views;
    if (!views || !ctx.selection.seller_layout())
        return nullptr;
    db::DataControl& dc = views->seller();
    if (!dc.has_current())
        return nullptr;
    views->save_data_changed();
    return &dc;
}

}

void AuctionDelete::select_page(int page)
{
    if (hooks_.select_page)
        hooks_.select_page(page);
}

bool AuctionDelete::delete_auction()
{
    core::ViewServices* views = ctx_.views;
    if (!views)
        return false;
    const bool seller_view = ctx_.selection.seller_layout();
    db::DataControl& dc = seller_view ? views->seller() : views->Bidder();
    if (!dc.has_current())
        return false;
    if (!ctx_.prompter.ask_yes_no_default_no(QStringLiteral("Do you want to delete this auction?"), QStringLiteral("Delete Auction")))
        return false;
    if (seller_view) {
        // Null means no fee was ever applied; the single blank a fee reset
        // leaves still counts as applied.
        const QVariant ref = dc.value(QStringLiteral("fee_ref_no"));
        if (!ref.isNull() && !ref.toString().isEmpty()
            && !ctx_.prompter.ask_yes_no_default_no(QStringLiteral("There are Fees assigned to this Auction.\n"
                                                                    "Deleting this Auction will affect your Profit/Tax Reports\n"
                                                                    "Do you want to Delete this Auction"),
                                                     QStringLiteral("Delete Auction Y/N"), core::PromptIcon::Warning))
            return false;
        // The limit is the view's rows, not the table's.
        if (dc.record_count() <= 1) {
            ctx_.status_bar.show_status(QStringLiteral("Can't delete last auction in the database."));
            views->sum_grid();
            return false;
        }
    }
    try {
        // Another program's write lock is waited for a moment: the pointer says so, and the box comes after it.
        ui::BusyCursor busy;
        db::Transaction tx(ctx_.db_main);
        dc.delete_current();
        tx.commit();
    } catch (const db::DbError& e) {
        report_book_failure(ctx_, QStringLiteral("The auction could not be deleted."), QStringLiteral("Delete Auction"), e);
        return false;
    }
    try {
        // Read after the commit, so a large view is read off the window's
        // thread; the deleted row's edits go with it.
        dc.refresh();
    } catch (const db::DbError&) {
        // The view's own re-read below meets the same failure and says why.
    }
    dc.set_current_index(0);
    views->refresh_grids();
    // Through the details page back to the list, so the list page is filled afresh.
    select_page(details_page);
    select_page(0);
    return true;
}

void AuctionDelete::del_mnu_Click()
{
    delete_auction();
    if (ctx_.views)
        ctx_.views->sum_grid();
}

void AuctionDelete::remove_fees_mnu_Click()
{
    // The buyer view shows no seller row to reset, whatever its shortcut says.
    db::DataControl* seller = current_seller_row(ctx_);
    if (!seller)
        return;
    core::ViewServices* views = ctx_.views;
    db::DataControl& dc = *seller;

    QStringList sets{QStringLiteral("fee_ref_no = ?")};
    QVariantList values{QStringLiteral(" ")};
    for (const FeeField& f : fee_fields()) {
        sets << QLatin1String(f.name) + QStringLiteral(" = ?");
        values << 0;
    }
    try {
        const qint64 index = dc.current_index();
        const QString item = dc.value(QStringLiteral("item")).toString();
        // The item's rows of this account only; a row without item number
        // is the only one of its kind.
        QString where = QStringLiteral("rowid = ?");
        values << dc.rowid_at(index);
        if (!item.isEmpty()) {
            where += QStringLiteral(" OR (item = ? AND username = ?)");
            values << item << dc.value(QStringLiteral("username"));
        }
        db::Transaction tx(ctx_.db_main);
        ctx_.db_main.execute(QStringLiteral("UPDATE seller SET %1 WHERE %2").arg(sets.join(QStringLiteral(", ")), where),
                             values);
        tx.commit();
        // The row shown carries the new values.
        dc.refresh();
        dc.set_current_index(index);
    } catch (const db::DbError& e) {
        report_book_failure(ctx_, QStringLiteral("The fees could not be removed."), QStringLiteral("Remove All Fees"), e);
        return;
    }
    views->refresh_grids();
    // Through the list to the auction details page, which shows the fee totals afresh.
    select_page(0);
    select_page(details_page);
    ctx_.status_bar.show_status(QStringLiteral("Fees Removed"));
}

void AuctionDelete::remove_unsubmit_mnu_Click()
{
    db::DataControl* seller = current_seller_row(ctx_);
    if (!seller)
        return;
    core::ViewServices* views = ctx_.views;
    db::DataControl& dc = *seller;
    qint64 rowid = -1;
    try {
        rowid = dc.rowid_at(dc.current_index());
        db::Transaction tx(ctx_.db_main);
        dc.update_current({{QStringLiteral("Bulk_list"), 0}, {QStringLiteral("pending"), 0}});
        tx.commit();
    } catch (const db::DbError& e) {
        report_book_failure(ctx_, QStringLiteral("The unsubmitted status could not be removed."),
                            QStringLiteral("Remove Unsubmitted Auction Status"), e);
        return;
    }
    views->auction_filter();
    views->records_returned();
    // The view starts at its top again; the auction stays current while the view still holds it.
    views->command_chose_row(core::ViewTable::seller, rowid);
    views->sum_grid();
}

}
