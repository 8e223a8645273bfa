#include "navigation/page_refresh.h"

#include "core/app_context.h"
#include "core/short_dates.h"
#include "navigation/navigation_window.h"
#include "navigation/tab_lock.h"

namespace gavelry::navigation {

const QString PageRefresh::list_status = QStringLiteral("Displaying current auction .... Mulitlist TAB View.");
const QString PageRefresh::details_status = QStringLiteral("Displaying current auction .... Detail TAB View.");
const QString PageRefresh::client_status = QStringLiteral("Displaying current auction .... Client TAB View.");
const QString PageRefresh::image_status = QStringLiteral("Displaying current auction .... Image TAB View.");
const QString PageRefresh::lister_status = QStringLiteral("Post auction either now or via a bulk listing");
const QString PageRefresh::email_status = QStringLiteral("Email Page");
const QString PageRefresh::reports_status = QStringLiteral("Reports Page");
const QString PageRefresh::setup_status = QStringLiteral("Press Save to exit and re-enable TABS");

PageRefresh::PageRefresh(core::AppContext& ctx, NavigationWindow& window, TabLock& lock, PageRefreshLinks links)
    : ctx_(ctx), window_(window), lock_(lock), links_(std::move(links))
{
}

int PageRefresh::help_topic(int page)
{
    if (page >= list_page && page <= reports_page)
        return 1008 + page;
    // The Setup page's topic is not next in the row.
    if (page == setup_page)
        return 1002;
    return 0;
}

void PageRefresh::status(const QString& text)
{
    ctx_.status_bar.show_status(text);
}

bool PageRefresh::save_for_page_change()
{
    // A move saves what the Lister and the other holders hold pending too.
    return rename_pending() || ((!ctx_.views || ctx_.views->save_pending_edits()) && ctx_.command_start.save_preferences()
                        && ctx_.command_start.save_held());
}

void PageRefresh::tab_refresh()
{
    // A page change is a move: when the book refuses the row's edits, the
    // page stays, and so do the edits (named once, saved by the next command).
    if (!going_back_ && !save_for_page_change() && shown_page_ >= 0 && shown_page_ != window_.current_page()) {
        going_back_ = true;
        window_.set_current_page(shown_page_);
        going_back_ = false;
        return;
    }
    window_.set_normal_pointer();

    const int page = window_.current_page();
    shown_page_ = page;
    if (const int topic = help_topic(page))
        window_.set_tab_help_topic(topic);
    switch (page) {
    case list_page: list(); break;
    case details_page: details(); break;
    case contact_page: contact(); break;
    case image_page: image(); break;
    case browser_page: browser(); break;
    case listing_page: listing(); break;
    case mail_page: mail(); break;
    case reports_page: reports(); break;
    case setup_page: setup(); break;
    case adv_edit_page: window_.set_meter_visible(false); break;
    default: break;
    }
}

void PageRefresh::list()
{
    window_.set_meter_visible(false);
    // A letter just sent keeps its report on the bar.
    if (!ctx_.status_bar.status().contains(QLatin1String("Mail sent successfully")))
        status(list_status);
    window_.set_navigators_and_filter(true);
}

void PageRefresh::details()
{
    if (links_.which_letter_icon_status_to_display)
        links_.which_letter_icon_status_to_display();
    else if (ctx_.letters)
        ctx_.letters->which_letter_icon_status_to_display();
    call(links_.calculate_fee_display);
    call(links_.show_auction_type);
    window_.set_meter_visible(false);
    status(details_status);
    window_.set_navigators_and_filter(true);
    window_.format_currency_panel(QStringLiteral("MhRealInput3_2"));
}

void PageRefresh::contact()
{
    call(links_.populate_feedback_combo);
    call(links_.clear_status_log_note);
    // Envelopes are for the buyer's view; labels, invoices and names for the seller's.
    const bool seller = ctx_.selection.seller_layout();
    window_.set_record_button_enabled(4, !seller);
    window_.set_record_button_enabled(3, seller);
    window_.set_record_button_enabled(5, seller);
    window_.set_record_button_enabled(6, seller);
    window_.set_meter_visible(false);
    status(client_status);
    for (const char* panel : {"MhRealInput3_0", "MhRealInput3_1", "MhRealInput3_2"})
        window_.format_currency_panel(QLatin1String(panel));
    window_.set_navigators_and_filter(true);
}

void PageRefresh::image()
{
    // The seller row is saved here even while a rename is pending: the
    // pictures below read its picture paths from the book.
    if (ctx_.views && ctx_.selection.seller_layout())
        ctx_.views->save_data_changed();
    window_.set_meter_visible(false);
    status(image_status);
    window_.format_currency_panel(QStringLiteral("MhRealInput2_0"));
    window_.format_currency_panel(QStringLiteral("MhRealInput2_1"));
    window_.set_navigators_and_filter(true);
    call(links_.refresh_picture);
}

void PageRefresh::browser()
{
    // The browser shows the hourglass while the page it opens loads.
    window_.set_meter_visible(true);
    call(links_.browser_refresh_for_requests);
}

void PageRefresh::listing()
{
    status(lister_status);
    call(links_.clear_sdk_post_succeeded);
    window_.set_navigators_and_filter(true);
}

void PageRefresh::mail()
{
    call(links_.colour_mail_status_boxes);
    if (ctx_.page_request_flags.bulkmail_page_request) {
        ctx_.page_request_flags.bulkmail_page_request = false;
        call(links_.show_bulk_emailing);
        return;
    }
    status(email_status);
    const bool letter_allowed = !links_.check_for_valid_email || links_.check_for_valid_email();
    if (!letter_allowed) {
        // The details page is refreshed in turn by the page change.
        window_.set_current_page(details_page);
        return;
    }
    // The bulk page only when it was asked for.
    call(links_.show_send_email);
    call(links_.clear_status_log_note);
    call(links_.which_letter_to_display);
    window_.set_navigators_and_filter(false);
}

void PageRefresh::reports()
{
    status(reports_status);
    window_.set_navigators_and_filter(true);
    // In the form the runner reads them and the report prints them.
    const QDate today = ctx_.clock.now().date();
    const QDate from = today.addDays(-30);
    window_.set_report_date(4, today, core::short_date_text(today, ctx_.locale));
    window_.set_report_date(3, from, core::short_date_text(from, ctx_.locale));
}

void PageRefresh::setup()
{
    call(links_.point_setup_datacontrl);
    const QVariant connect_type = ctx_.db_main.scalar(QStringLiteral("SELECT mailconnecttype FROM setup WHERE Userid = ?"),
                                                      {ctx_.selection.userid});
    window_.set_checked(QStringLiteral("setup_chk_1"), !connect_type.isNull() && connect_type.toLongLong() == 2);
    window_.set_navigators_and_filter(true);
    lock_.disable_tabs();
    call(links_.populate_feedback_grid);
    status(setup_status);
}

}
