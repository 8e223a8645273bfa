/*
 * Turns menu commands, toolbar clicks and browser events into page loads, status text and a stored
 * sign-in token. Each view_ command sets one flag in the shared ctx_.page_request_flags and
 * switches tabs. The page refresh then calls refresh_for_requests, which serves the first set flag
 * in a fixed order or falls back to the current row's item page. Finishing a navigation clears the
 * flags, all but the bulk mail one, so the next refresh shows the item page again. open turns the
 * busy pointer on, and DocumentComplete turns it off after trying to capture a token from the
 * accept page.
 */
#include "browser/browser_page_rules.h"

#include "browser/browsed_item.h"
#include "browser/page_addresses.h"
#include "browser/token_capture.h"
#include "core/account_secrets.h"
#include "core/app_context.h"
#include "platform/db/data_control.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"

#include <stdexcept>

namespace gavelry::browser {

namespace {

// This is compared with the Userid that the setup table returns for the selected user. A match
// means the user details are not filled in yet, and DocumentComplete then points the user at the
// setup tabs.
const QString no_userid = QStringLiteral("No Userid Set");

}

// ctx and controls are held by reference, so both must outlive these rules. links is a set of
// optional callbacks, and each one is checked before use.
BrowserPageRules::BrowserPageRules(core::AppContext& ctx, BrowserControls& controls, BrowserLinks links)
    : ctx_(ctx), controls_(controls), links_(std::move(links))
{
}

// ---- page requests ----

void BrowserPageRules::request_page(bool core::PageRequestFlags::*flag, int page)
{
    // flag points at one bool member of PageRequestFlags, so every request command shares this
    // body. Without a select_page link the flag stays set and waits for the next refresh of the
    // browser page.
    ctx_.page_request_flags.*flag = true;
    // Through the list page, so the page refreshes even when shown and
    // serves the request now, not at some later visit.
    if (links_.select_page) {
        links_.select_page(list_page);
        // A move the book refused has said why in its box; the command ends
        // there, with one box, and its page is not asked for later.
        if (links_.current_page && links_.current_page() != list_page) {
            ctx_.page_request_flags.*flag = false;
            return;
        }
        links_.select_page(page);
    }
}

void BrowserPageRules::request_browser_page(bool core::PageRequestFlags::*flag)
{
    request_page(flag, browser_page);
}

void BrowserPageRules::view_search_page() { request_browser_page(&core::PageRequestFlags::search_page_request); }
void BrowserPageRules::view_myebay_page() { request_browser_page(&core::PageRequestFlags::myebay_page_request); }
void BrowserPageRules::view_account_page() { request_browser_page(&core::PageRequestFlags::account_page_request); }
void BrowserPageRules::view_system_status_page() { request_browser_page(&core::PageRequestFlags::status_page_request); }
void BrowserPageRules::view_gavelry_support_page()
{
    if (maker_site_said_unset())
        return;
    request_browser_page(&core::PageRequestFlags::support_page_request);
}
void BrowserPageRules::view_paypal_home_page() { request_browser_page(&core::PageRequestFlags::paypal_page_request); }
void BrowserPageRules::view_gavelry_update_page()
{
    if (maker_site_said_unset())
        return;
    request_browser_page(&core::PageRequestFlags::update_page_request);
}

// The maker's pages need its address: without it the command says so at
// once, and the page shown stays (no other page loads on the way).
bool BrowserPageRules::maker_site_said_unset()
{
    if (!PageHosts::from_settings(ctx_.settings).maker_site.isEmpty())
        return false;
    say_maker_site_unset();
    return true;
}

void BrowserPageRules::say_maker_site_unset()
{
    ctx_.prompter.info(QStringLiteral("This page is on the program maker's web site, whose address is not set. Fill the setting "
                                      "\"%1\" in section [%2] of the settings first.")
                           .arg(QLatin1String(setting::maker_site.key), QLatin1String(setting::maker_site.section)));
}

void BrowserPageRules::view_bulkmail() { request_page(&core::PageRequestFlags::bulkmail_page_request, mail_page); }

void BrowserPageRules::secure_login_mnu_Click()
{
    // Sign-in uses its own flag on ctx_ rather than page_request_flags, and it goes straight to
    // the browser page without the list-page detour. The show_browser_page link takes precedence
    // over select_page.
    ctx_.signin_page_request = true;
    if (ctx_.show_browser_page)
        ctx_.show_browser_page();
    else if (links_.select_page)
        links_.select_page(browser_page);
}

// ---- the page choice ----

void BrowserPageRules::refresh_for_requests()
{
    open_requested_page();
    // A browser that cannot start says why in place of "Displaying ...".
    if (const QString why = controls_.unavailable_text(); !why.isEmpty())
        status(why);
}

void BrowserPageRules::open_requested_page()
{
    // The chain below checks flags in a fixed priority: preview, bulk results and verify, then the
    // web pages, then sign-in. Only the first set flag is served; for example, with search and
    // myebay both set, only the search page opens.
    const core::PageRequestFlags& r = ctx_.page_request_flags;
    const PageHosts hosts = PageHosts::from_settings(ctx_.settings);

    if (r.preview_page_request) {
        open(ctx_.folder_file(QStringLiteral("/sellitem.htm")));
        status(QStringLiteral("Displaying Sell Item Page .... Press 'Validate/Post' to check fees and post this auction."));
    } else if (r.bulk_results_page_request) {
        open(ctx_.folder_file(QStringLiteral("/validateitem_bulk.html")));
        status(QStringLiteral("Displaying Bulk Auction Validation/Verification Page."));
    } else if (r.verify_page_request) {
        open(ctx_.folder_file(QStringLiteral("/verify_auction.html")));
        status(QStringLiteral("Displaying Auction Verification Page. The following fees have been added to your account."));
    } else if (r.search_page_request) {
        open(search_page_address(hosts));
        status(QStringLiteral("Displaying ebay Search page"));
    } else if (r.myebay_page_request) {
        status(QStringLiteral("Displaying MYeBay Page"));
        open(myebay_page_address(hosts, ctx_.selection.userid));
    } else if (r.account_page_request) {
        status(QStringLiteral("Displaying Account Page"));
        // The account page host comes from the first Misc row rather than from the settings.
        // Anything but https, or http to this machine, ends in the message below.
        const QString server = ctx_.db_main.scalar(QStringLiteral("SELECT servername_fees FROM Misc LIMIT 1")).toString();
        if (const auto address = account_page_address(server, ctx_.selection.userid)) {
            open(*address);
        } else {
            // Said once: the next visit to the page is not this request again.
            ctx_.page_request_flags.account_page_request = false;
            ctx_.prompter.info(QStringLiteral("The account page needs an https address in \"Server name for importing auction fees\" on the Setup page."));
        }
    } else if (r.status_page_request) {
        open(system_status_page_address(hosts));
        status(QStringLiteral("Displaying System Status Page"));
    } else if (r.support_page_request) {
        open_maker_page(support_forum_address(hosts), QStringLiteral("Displaying Gavelry Forum Page"),
                        &core::PageRequestFlags::support_page_request);
    } else if (r.update_page_request) {
        open_maker_page(announcements_forum_address(hosts), QStringLiteral("Displaying Gavelry Announcements Page"),
                        &core::PageRequestFlags::update_page_request);
    } else if (r.paypal_page_request) {
        open(paypal_home_address(hosts));
        status(QStringLiteral("Displaying PayPal Home Page"));
    } else if (ctx_.signin_page_request) {
        // A blank AppID cannot form the sign-in name. With an edit_api_keys link the user may
        // enter the keys now, and the keys are read again afterwards; if they are still blank, the
        // method returns without a message.
        ApiKeyChoice keys = api_keys();
        if (keys.app_id.trimmed().isEmpty()) {
            const QString needed = QStringLiteral("Signing in to eBay needs the AppID of the %1 key set.")
                                       .arg(keys.production ? QStringLiteral("production") : QStringLiteral("sandbox"));
            if (!ctx_.edit_api_keys) {
                // Names the exact setting when the key choice knows it, and otherwise points at
                // the settings in general.
                const QString where = keys.app_id_setting.isEmpty() ? QStringLiteral("it in the settings")
                                                                    : QStringLiteral("the setting ") + keys.app_id_setting;
                ctx_.prompter.info(needed + QStringLiteral(" Fill %1 first.").arg(where));
                return;
            }
            if (!ctx_.prompter.ask_yes_no(needed + QStringLiteral("\n\nEnter the eBay API keys now?")))
                return;
            ctx_.edit_api_keys();
            keys = api_keys();
            if (keys.app_id.trimmed().isEmpty())
                return;
        }
        open(signin_page_address(hosts, keys.production, keys.app_id.trimmed()));
    } else {
        open_item_page();
    }
}

void BrowserPageRules::open_maker_page(const std::optional<QString>& address, const QString& text,
                                        bool core::PageRequestFlags::*request)
{
    if (!address) {
        // Said once: the next visit to the page is not this request again.
        ctx_.page_request_flags.*request = false;
        say_maker_site_unset();
        return;
    }
    open(*address);
    status(text);
}

void BrowserPageRules::open_item_page()
{
    // Listing buttons go off only for an eBay seller layout, and nothing here turns them back on.
    // No address opens when there is no current row or the site has no item page, yet the status
    // text and the navigators call still happen.
    const bool bidder = bidder_layout();
    const QString& site = ctx_.selection.site;
    const std::optional<QString> item = current_item();
    if (site == QLatin1String("eBay") && !bidder)
        controls_.set_listing_buttons_enabled(false);
    if (item) {
        const PageHosts hosts = PageHosts::from_settings(ctx_.settings);
        // Unlike toolbar button 5, this uses the key set's production flag, so sandbox keys give
        // the sandbox item page.
        if (const auto address = item_page_address(hosts, site, api_keys().production, *item))
            open(*address);
    }
    status(QStringLiteral("Displaying Current Auction .... Browser View"));
    if (links_.set_navigators_and_filter)
        links_.set_navigators_and_filter(true);
}

void BrowserPageRules::open(const QString& address)
{
    // The hourglass lasts until the document completes; a refresh that opens
    // nothing leaves the pointer alone.
    controls_.set_busy(true);
    controls_.navigate(address);
}

// ---- toolbar and address box ----

void BrowserPageRules::ctToolBar1_ButtonClick(int button)
{
    controls_.set_listing_buttons_enabled(false);
    switch (button) {
    case 1:
        controls_.go_back();
        break;
    case 2:
        controls_.go_forward();
        break;
    case 3:
        controls_.reload();
        break;
    case 4:
        // show_last_import opens nothing for sites other than eBay; the status line is set either
        // way.
        show_last_import();
        status(QStringLiteral("Displaying Last Imported Data"));
        break;
    case 5: {
        const QString& site = ctx_.selection.site;
        const PageHosts hosts = PageHosts::from_settings(ctx_.settings);
        // The toolbar opens the production item page, whatever the key set.
        if (const auto item = current_item()) {
            // navigate is called directly, so unlike open this leaves the busy pointer alone.
            if (const auto address = item_page_address(hosts, site, true, *item))
                controls_.navigate(*address);
        }
        status(QStringLiteral("Displaying Current Auction .... Browser View"));
        break;
    }
    default:
        break;
    }
}

void BrowserPageRules::ctCombo1_choose(const QString& address)
{
    // Goes straight to the browser without the busy pointer. The address box gets the address only
    // when NavigateComplete2 reports the load, after history_address has filtered it.
    controls_.navigate(address);
}

void BrowserPageRules::show_last_import()
{
    if (ctx_.selection.site != QLatin1String("eBay"))
        return;
    controls_.navigate(ctx_.folder_file(ctx_.selection.seller_layout() ? QStringLiteral("/last_seller_import.xml")
                                                                        : QStringLiteral("/last_bidder_import.xml")));
}

// ---- browser events ----

void BrowserPageRules::WebBrowser1_NavigateComplete2(const QString& address, const QString& title, bool ok)
{
    // Empty start addresses are never listed. Others pass through history_address, which may strip
    // a query, fragment or password, or return an empty string for an unparsable address with a
    // secret-looking name.
    if (!is_empty_address(address))
        controls_.add_address(history_address(address));

    const bool bulkmail = ctx_.page_request_flags.bulkmail_page_request;
    // Resetting every request flag makes the next refresh fall back to the item page.
    // bulkmail_page_request is carried over because view_bulkmail serves it on the mail page
    // rather than in this browser.
    ctx_.page_request_flags = {};
    ctx_.page_request_flags.bulkmail_page_request = bulkmail;
    ctx_.signin_page_request = false;

    const qint64 item = browsed_item_from_title(title);
    browsed_item_number_ = QString::number(item);
    controls_.set_bid_label(bid_label_caption(item));

    // Only a failed load of an empty address clears the status; a failed load of a real address
    // keeps the text already shown.
    if (!ok && is_empty_address(address))
        status(QString());
}

void BrowserPageRules::WebBrowser1_DocumentComplete(const QString& address, const QString& title)
{
    try {
        extract_token(address, title);
        const QVariant userid = ctx_.db_main.scalar(QStringLiteral("SELECT Userid FROM setup WHERE Userid = ?"), {ctx_.selection.userid});
        if (userid.toString() == no_userid) {
            if (links_.focus_setup_tabs)
                links_.focus_setup_tabs();
            status(QStringLiteral("You must setup your ebay user details before continuing."));
        }
    } catch (const db::DbError& e) {
        ctx_.prompter.critical(cause::under(QStringLiteral("The eBay sign-in could not be recorded in the book."), e.message()));
    }
    // This sits outside the try, so a database error still ends the busy pointer that open
    // started.
    controls_.set_busy(false);
}

void BrowserPageRules::WebBrowser1_ProgressChange(int progress, int progress_max)
{
    // A finished download reports -1 of 0: show the meter full.
    if (progress_max <= 0 || progress < 0) {
        controls_.set_meter(100, 100);
        return;
    }
    // Otherwise the value is capped at the maximum: 250 of 200 shows 200 of 200.
    controls_.set_meter(progress_max, std::min(progress, progress_max));
}

void BrowserPageRules::extract_token(const QString& address, const QString& title)
{
    // The page title must be exactly "Accept", and the address must parse as the accept page of
    // the configured host, before anything is stored.
    if (title != QLatin1String("Accept"))
        return;
    const PageHosts hosts = PageHosts::from_settings(ctx_.settings);
    const auto captured = token_from_accept_address(address, hosts.accept_page);
    if (!captured)
        return;
    const QString userid = ctx_.selection.userid;
    const qint64 rows = ctx_.db_main.scalar(QStringLiteral("SELECT COUNT(*) FROM setup WHERE Userid = ?"), {userid}).toLongLong();
    // No setup row for the selected user means there is nowhere to keep the expiry, so the token
    // is dropped without a message.
    if (rows == 0)
        return;

    status(QStringLiteral("Please Wait ....."));
    QString failure;
    try {
        // Unless the window says otherwise, the account's secret store keeps it.
        if (links_.store_token)
            links_.store_token(userid, captured->token);
        else
            core::store_ebay_token(ctx_, userid, captured->token);
    } catch (const std::runtime_error& e) {
        // The store's messages name the store, never the value.
        failure = QString::fromStdString(e.what());
    }
    // failure stays a null string unless the store threw, so isNull separates success from a
    // caught error. On failure the database row is left unchanged.
    if (!failure.isNull()) {
        status(QString());
        ctx_.prompter.critical(cause::under(QStringLiteral("The eBay token could not be stored."), failure),
                               QStringLiteral("Token Not Stored"));
        return;
    }
    // The token itself lives in the secret store; the row keeps only the expiry.
    ctx_.db_main.execute(QStringLiteral("UPDATE setup SET ebaytkn = NULL, tknexp = ? WHERE Userid = ?"), {captured->expiry, userid});
    status(QStringLiteral("Please Wait ..... completed"));
    ctx_.signin_page_request = false;
}

// ---- helpers ----

ApiKeyChoice BrowserPageRules::api_keys() const
{
    return links_.api_keys ? links_.api_keys() : ApiKeyChoice{};
}

bool BrowserPageRules::bidder_layout() const
{
    return ctx_.selection.auction_type == QLatin1String("Bidder");
}

std::optional<QString> BrowserPageRules::current_item() const
{
    // The current_item link takes precedence. Otherwise the Bidder or seller data view is read,
    // and a missing views object or no current row gives nothing.
    if (links_.current_item)
        return links_.current_item(bidder_layout());
    if (!ctx_.views)
        return std::nullopt;
    db::DataControl& view = bidder_layout() ? ctx_.views->Bidder() : ctx_.views->seller();
    if (!view.has_current())
        return std::nullopt;
    return view.value(QStringLiteral("item")).toString();
}

void BrowserPageRules::status(const QString& text)
{
    ctx_.status_bar.show_status(text);
}

}
