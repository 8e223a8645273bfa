/*
 * Runs the eight database purges. A fixed table gives each menu entry its table, whether only the
 * current account's rows go, and which rows; purge_condition turns that entry into a WHERE clause
 * with bound values. PurgeCommands::run asks first, saves pending edits and remembers the current
 * row. It then deletes in one transaction off the window's thread, re-reads the purged table's
 * data control and the grids, and reports the count. The data control is re-read only after the
 * delete has succeeded; a failed delete returns before touching the view.
 */
#include "views/purge_commands.h"

#include "core/app_context.h"
#include "core/long_work.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "views/housekeeping_hooks.h"

#include <QStringList>
#include <array>
#include <optional>

namespace gavelry::views {

namespace {

// Indexed by Purge, so the entries must stay in the enum's order: purge_info reads
// purges[size_t(purge)]. Each "This User Only" entry and its "Entire Database" twin differ only in
// this_user_only.
constexpr std::array<PurgeInfo, 8> purges{{
    {Purge::purge_nobid_mnu, "purge_nobid_mnu", "Delete All Auctions with No Bids (This User Only)", ViewTable::seller, true,
     PurgeRows::no_bids},
    {Purge::purge_nobid_1_mnu, "purge_nobid_1_mnu", "Delete All Auctions with No Bids (Entire Database)", ViewTable::seller,
     false, PurgeRows::no_bids},
    {Purge::purge_complete_3_mnu, "purge_complete_3_mnu", "Delete All Completed Auctions (This User Only)", ViewTable::seller,
     true, PurgeRows::all},
    {Purge::purge_complete_1_mnu, "purge_complete_1_mnu", "Delete All Completed Auctions (Entire Database)",
     ViewTable::seller, false, PurgeRows::all},
    {Purge::purge_unsuccess_bid_mnu, "purge_unsuccess_bid_mnu", "Delete All Unsuccessful Bidder Auctions (This User Only)",
     ViewTable::Bidder, true, PurgeRows::not_won},
    {Purge::purge_unsuccess_bid_1_mnu, "purge_unsuccess_bid_1_mnu",
     "Delete All Unsuccessful Bidder Auctions (Entire Database)", ViewTable::Bidder, false, PurgeRows::not_won},
    {Purge::purge_complete_4_mnu, "purge_complete_4_mnu", "Delete All Completed Auctions (This User Only)", ViewTable::Bidder,
     true, PurgeRows::all},
    {Purge::purge_complete_2_mnu, "purge_complete_2_mnu", "Delete All Completed Auctions (Entire Database)",
     ViewTable::Bidder, false, PurgeRows::all},
}};

// The rows of one purge. A Null Id is never "not won": the comparison with
// Null is not true, so such a row stays.
db::SqlCondition purge_condition(const PurgeInfo& p, const QString& userid)
{
    // parts and values grow in step, so each "?" in the joined clause meets its value in the same
    // position.
    QStringList parts;
    QVariantList values;
    if (p.this_user_only) {
        parts << QStringLiteral("username = ?");
        values << userid;
    }
    // PurgeRows::all adds no test of its own, so that purge removes every completed row within the
    // account filter.
    switch (p.rows) {
    case PurgeRows::all:
        break;
    case PurgeRows::no_bids:
        parts << QStringLiteral("Id = ?");
        values << QStringLiteral("No Bids");
        break;
    case PurgeRows::not_won:
        // For one account the high bidder is compared with that account; across the book each
        // row's high bidder is compared with its own username column, which takes no bound value.
        if (p.this_user_only) {
            parts << QStringLiteral("Id <> ?");
            values << userid;
        } else {
            parts << QStringLiteral("Id <> username");
        }
        break;
    }
    // Every purge, whatever its rows, is limited to rows whose transaction is complete.
    parts << QStringLiteral("Trans_comp = ?");
    values << 1;
    // Example: purge_unsuccess_bid_mnu for account u gives "username = ? AND Id <> ? AND
    // Trans_comp = ?" with values u, u, 1. Its Entire Database twin gives "Id <> username AND
    // Trans_comp = ?" with the single value 1.
    return {parts.join(QStringLiteral(" AND ")), values};
}

db::DataControl& table_control(core::ViewServices& views, ViewTable table)
{
    // Any table other than seller is taken as the Bidder control.
    return table == ViewTable::seller ? views.seller() : views.Bidder();
}

// Counts the rows left in the view (refreshed to its first screen) on the
// job's connection while the work window shows; reads them here when the
// book was written meanwhile.
void count_under_work_window(core::AppContext& ctx, db::DataControl& dc)
{
    // Without a count to follow, the view is simply refreshed. It is also refreshed when
    // take_count refuses the count read on the job's connection.
    const auto asked = dc.count_to_follow();
    db::DataControl::Counted counted;
    if (asked)
        core::run_long_work(ctx.prompter, ctx.db_main, QStringLiteral("Purging Database"),
                            QStringLiteral("Counting the auctions that remain..."),
                            [&counted, &asked](db::Database& own, db::WorkCount&) { counted = db::DataControl::read_count_on(own, *asked); });
    if (!asked || !dc.take_count(*asked, counted))
        dc.refresh();
}

}

std::span<const PurgeInfo> purge_table()
{
    return purges;
}

const PurgeInfo& purge_info(Purge purge)
{
    // No bounds check: the value must be one of the eight enumerators.
    return purges[size_t(purge)];
}

QString purge_confirmation(ViewTable table)
{
    QStringList lines{QStringLiteral("You are about to delete multiple auctions from the database.")};
    // Only the seller question warns about the Profit/Tax reports, since the seller rows carry the
    // fees.
    if (table == ViewTable::seller)
        lines << QStringLiteral("Doing so will also remove auction fees that will affect Profit/Tax reports. ");
    lines << QStringLiteral("Once deleted the data is not recoverable.") << QStringLiteral("Do you want to continue?");
    return lines.join(QLatin1Char('\n'));
}

qint64 PurgeCommands::run(Purge purge)
{
    const PurgeInfo& p = purge_info(purge);
    // The question defaults to No. A No returns -1 before any cursor, save or delete.
    if (!ctx_.prompter.ask_yes_no_default_no(purge_confirmation(p.table), QStringLiteral("Purging Database"))) {
        ctx_.status_bar.show_status(QStringLiteral("Purging Cancelled"));
        return -1;
    }
    // Built from the account selected when the user confirmed, before the view's edits are saved.
    const db::SqlCondition where = purge_condition(p, ctx_.selection.userid);
    qint64 deleted = 0;
    std::optional<qint64> current;
    // Kept in an optional so it can be dropped before any message box, so the dialog does not
    // appear under a busy cursor.
    std::optional<ui::BusyCursor> busy(std::in_place);
    try {
        if (ctx_.views) {
            // Pending edits are written first, so the delete sees them and they are not lost when
            // the view is re-read. The current row's rowid is kept to return to afterwards.
            ctx_.views->save_data_changed();
            if (db::DataControl& dc = table_control(*ctx_.views, p.table); dc.has_current())
                current = dc.rowid_at(dc.current_index());
        }
        // On a big book the delete takes seconds: off the window's thread, so the window paints meanwhile.
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table_name(p.table), where.sql);
        // The statement runs on the job's own connection inside a transaction, committed only
        // after execute has returned the deleted row count.
        core::run_long_work(ctx_.prompter, ctx_.db_main, QStringLiteral("Purging Database"),
                            QStringLiteral("Deleting the auctions from the database..."),
                            [&deleted, &sql, &where](db::Database& own, db::WorkCount&) {
                                db::Transaction tx(own);
                                deleted = own.execute(sql, where.values);
                                tx.commit();
                            });
    } catch (const db::DbError& e) {
        // On a failed delete nothing in the view is refreshed and the run returns -1, as for a No.
        busy.reset();
        report_book_failure(ctx_, QStringLiteral("The auctions could not be deleted."), QStringLiteral("Purging Database"), e);
        return -1;
    }
    if (ctx_.views) {
        // The same control whose current row was remembered before the delete.
        db::DataControl& dc = table_control(*ctx_.views, p.table);
        // A data control that no view has queried yet has nothing to show again.
        if (!dc.table().isEmpty()) {
            try {
                // The view's first screen here; its count and total (seconds
                // on a large book) under the work window, off the window's thread.
                if (!dc.refresh_first_screen(db::DataControl::screen_rows))
                    count_under_work_window(ctx_, dc);
                // The auction the user was on stays current unless it was purged.
                if (current)
                    dc.move_to_rowid(*current);
            } catch (const db::DbError& e) {
                // A failed re-read is reported, but the purge still counts as done: the grids,
                // status and count below follow as usual.
                busy.reset();
                ctx_.prompter.critical(cause::under(QStringLiteral("The auctions were deleted, but the view could not be read again."),
                                                    e.message()),
                                       QStringLiteral("Purging Database"));
            }
        }
        // The grids are refreshed even when the data control was skipped or could not be read
        // again.
        ctx_.views->refresh_grids();
    }
    // deleted is the statement's own row count; a view error above does not change it.
    ctx_.status_bar.show_status(QString::number(deleted) + QStringLiteral(" Records Deleted"));
    busy.reset();
    ctx_.prompter.info(QStringLiteral("To recover space in your database you can exit Gavelry\n"
                                      "and user the Convert Utility to Compact the database."),
                       QStringLiteral("Purging Complete"));
    // deleted is never -1 here, so callers can tell a finished purge, even of zero rows, from a
    // refusal.
    return deleted;
}

}
