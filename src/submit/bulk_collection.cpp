#include "submit/bulk_collection.h"

#include "core/app_context.h"
#include "core/long_work.h"
#include "ebayapi/code_tables.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/ui/busy_cursor.h"
#include "sellerimport/import_failure.h"

namespace gavelry::submit {

namespace {

db::SqlCondition bulk_view(const QString& userid)
{
    return {QStringLiteral("bulk_list <> 0 AND username = ?"), {userid}};
}

template <class F, class... Args>
void call(const F& hook, Args&&... args)
{
    if (hook)
        hook(std::forward<Args>(args)...);
}

}

void store_bulk_request(db::Database& db, qint64 rowid, int site_id, const BulkItemData& data)
{
    db::Transaction transaction(db);
    db.execute(
        QStringLiteral("UPDATE seller SET Bulk_list_siteid = ?, currency = coalesce(?, currency), Bulk_data = ?, Length = ?, "
                       "listing_prefs = ? WHERE rowid = ?"),
        {site_id, ebayapi::written_currency({}, site_id), data.text, data.duration, data.preferences.isEmpty() ? QVariant() : QVariant(data.preferences), rowid});
    transaction.commit();
}

BulkListing::BulkListing(core::AppContext& ctx, const ebayapi::CredentialSource& secrets, BulkListingHooks hooks,
                         net::HttpClient::Options http)
    : ctx_(ctx), secrets_(secrets), hooks_(std::move(hooks)), http_(std::move(http))
{
}

void BulkListing::bulk_list_cell_changed(qint64 row)
{
    if (!ctx_.views)
        return;
    // The grid's tick passed the command start before it was stored.
    ctx_.listing_check_failed = false;
    call(hooks_.check_essential_listing_data);
    if (ctx_.listing_check_failed) {
        call(hooks_.show_page, 5);
        return;
    }
    if (!hooks_.create_bulk_item_data)
        return;
    const qint64 rowid = ctx_.views->seller().rowid_at(row);
    BulkItemData data;
    try {
        // Made from the book, which may refuse the read.
        data = hooks_.create_bulk_item_data(rowid);
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The listing was not tagged for bulk listing."),
                                            sellerimport::book_failure_cause(e)),
                               QStringLiteral("Bulk Listing"));
        ctx_.listing_check_failed = true;
        return;
    }
    QStringList problems = data.problems;
    if (!data.site_id)
        problems << QStringLiteral("eBay site");
    if (!problems.isEmpty()) {
        ctx_.prompter.critical(QStringLiteral("The listing was not tagged for bulk listing. These fields hold no value "
                                              "eBay can take:\n") +
                                   problems.join(QLatin1Char('\n')),
                               QStringLiteral("Bulk Listing"));
        // The grid takes the tick back, as for a failed check.
        ctx_.listing_check_failed = true;
        call(hooks_.show_page, 5);
        return;
    }
    try {
        store_bulk_request(ctx_.db_main, rowid, *data.site_id, data);
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The bulk listing request could not be stored."),
                                            sellerimport::book_failure_cause(e)),
                               QStringLiteral("Bulk Listing"));
        ctx_.listing_check_failed = true;
        return;
    }
    // As Bulk Listing Item ends: the row goes back to the window as the book
    // now holds it, so the Lister shows the preferences the row keeps as the
    // row's own, and a change made there next is the row's, not the account's.
    ctx_.views->current_row_written(core::ViewTable::seller);
}

void BulkListing::show_bulk_view()
{
    ctx_.views->set_where_clause(bulk_view(ctx_.selection.userid));
    ctx_.views->do_query();
    ctx_.views->records_returned();
    ctx_.views->sum_grid();
}

void BulkListing::show_bulk_listing_auctions()
{
    if (!ctx_.views)
        return;
    show_bulk_view();
    call(hooks_.show_page, 0);
    call(hooks_.set_bulk_columns, true);
}

void BulkListing::hide_bulk_list_auctions()
{
    call(hooks_.show_page, 0);
    if (!ctx_.views) {
        call(hooks_.set_bulk_columns, false);
        return;
    }
    ctx_.views->save_data_changed();
    show_status_view();
}

void BulkListing::show_status_view()
{
    // The grid shows the view the status list names again.
    call(hooks_.set_bulk_columns, false);
    ctx_.views->auction_filter();
    ctx_.views->records_returned();
    ctx_.views->sum_grid();
    ctx_.views->show_status_list();
}

void BulkListing::clear_bulklist_tags()
{
    if (!ctx_.views)
        return;
    if (!ctx_.prompter.ask_yes_no_default_no(QStringLiteral("Remove Bulk Listing Tags for this User Only? Do you want to continue?"),
                                             QStringLiteral("Removing Bulk Listing Tags"))) {
        ctx_.status_bar.show_status(QStringLiteral("Remove bulk listing tags cancelled "));
        return;
    }
    std::optional<ui::BusyCursor> busy(std::in_place);
    ctx_.views->save_data_changed();
    qint64 removed = 0;
    try {
        // A pass over the account: on a large book, beside the window.
        core::run_long_work(ctx_.prompter, ctx_.db_main, QStringLiteral("Removing Bulk Listing Tags"),
                            QStringLiteral("Removing the bulk listing tags..."),
                            [&removed, userid = ctx_.selection.userid](db::Database& own, db::WorkCount&) {
                                db::Transaction transaction(own);
                                removed = own.execute(QStringLiteral("UPDATE seller SET Bulk_list = 0 WHERE username = ? AND Bulk_list <> 0"),
                                                      {userid});
                                transaction.commit();
                            });
    } catch (const db::DbError& e) {
        busy.reset();
        ctx_.prompter.critical(cause::under(QStringLiteral("The bulk listing tags could not be removed."), e.message()),
                               QStringLiteral("Removing Bulk Listing Tags"));
        return;
    }
    ctx_.views->set_where_clause({QStringLiteral("bulk_list = 0 AND username = ?"), {ctx_.selection.userid}});
    ctx_.views->do_query_first_screen();
    ctx_.status_bar.show_status(QString::number(removed) + QStringLiteral(" Tags Removed"));
    call(hooks_.enable_editor_page);
}

void BulkListing::submit_bulk_auctions_to_ebay()
{
    if (!ctx_.views)
        return;
    // Each row goes with the account's preferences as the Lister shows them,
    // as the tag made its request: an upgrade unticked since goes unbought.
    try {
        if (hooks_.save_bulk_listing_values && !hooks_.save_bulk_listing_values())
            return;
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("Nothing was sent: the listing preferences could not be saved."),
                                            sellerimport::book_failure_cause(e)),
                               QStringLiteral("Bulk Listing"));
        return;
    }
    ctx_.views->save_data_changed();
    show_bulk_listing_auctions();
    // Nothing to send: said where the user looks, without a question.
    if (ctx_.views->seller().record_count() == 0) {
        ctx_.status_bar.show_status(QStringLiteral("No auctions are tagged for bulk listing."));
        return;
    }
    if (!ctx_.prompter.ask_yes_no(QStringLiteral("Are these the auctions you wish to bulk list.\nContinue? Y/N"),
                                  QStringLiteral("Continue with bulk listing?")))
        return;
    call(hooks_.set_listing_buttons, false);
    const bool show_fees = ctx_.prompter.ask_yes_no(
        QStringLiteral("You can validate auctions by checking for errors and showing the fees to be paid for the listing.\n"
                       "or you can opt to list the auction without showing any fees.\n"
                       "Click YES to show fees or NO to just list the auction."),
        QStringLiteral("Show Fees"), core::PromptIcon::Information);
    BulkRunResult result;
    try {
        // The one busy state: input meanwhile is dropped, a way out kept for after the run.
        const ui::BusyCursor busy;
        BulkRun run(ctx_, secrets_, http_);
        result = run.submit_bulklist_to_ebay_1(show_fees, hooks_.order_sql ? hooks_.order_sql() : QString());
        // The rows as the run left them, under the view the status list
        // names: the grid never shows one view under another's name.
        show_status_view();
    } catch (const std::exception& e) {
        // A book that cannot be read back ends the command, never the program.
        ctx_.status_bar.show_status(bulk_post_error_text(QString(), QString::fromUtf8(e.what())));
        return;
    }
    if (!result.page_error.isEmpty()) {
        // Said after the view's re-read, whose count would hide it (G15).
        ctx_.status_bar.show_status(result.page_error);
        ctx_.prompter.critical(QStringLiteral("The bulk results page could not be written, so it is not shown; "
                                              "each row keeps what eBay answered.\n") +
                                   result.page_error,
                               QStringLiteral("Bulk Listing"));
        return;
    }
    if (result.page_written) {
        ctx_.page_request_flags.bulk_results_page_request = true;
        call(hooks_.show_results_page);
    }
    // A stopped run is said over the page's "Displaying ...": the seller
    // reads what stopped it, and where eBay may hold a listing, that it may.
    if (result.stopped && !result.stop_status.isEmpty())
        ctx_.status_bar.show_status(result.stop_status);
}

}
