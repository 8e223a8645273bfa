#pragma once

#include "browser/browser_controls.h"
#include "browser/page_hosts.h"
#include "core/page_request_flags.h"

#include <QString>
#include <optional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::browser {

// Pages of SSTab1 these rules switch to.
inline constexpr int list_page = 0;
inline constexpr int browser_page = 4;
inline constexpr int mail_page = 6;

// The browser page's rules: the page requests and the page each opens, the
// toolbar and address box, the browser's events and the sign-in token
// capture. No widgets here: the page widget forwards its controls' events.
class BrowserPageRules {
public:
    BrowserPageRules(core::AppContext& ctx, BrowserControls& controls, BrowserLinks links);

    // Page requests: each sets its flag and shows the page that serves it.
    void view_search_page();
    void view_myebay_page();
    void view_account_page();
    void view_system_status_page();
    void view_gavelry_support_page();
    void view_paypal_home_page();
    void view_gavelry_update_page();
    void view_bulkmail();
    void secure_login_mnu_Click();
    void otwa_mnu_Click() { view_gavelry_support_page(); }

    // The browser page's part of the page refresh: opens the page of the
    // first request set, or the current row's item page.
    void refresh_for_requests();

    // ctToolBar1, buttons counted from 1.
    void ctToolBar1_ButtonClick(int button);
    // ctCombo1: the user chose an address (picked or typed and confirmed).
    void ctCombo1_choose(const QString& address);
    // The reply file of the layout's last import, for site "eBay" only.
    void show_last_import();

    // Browser events. ok is false when the browser shows its own error page.
    void WebBrowser1_NavigateComplete2(const QString& address, const QString& title, bool ok);
    void WebBrowser1_DocumentComplete(const QString& address, const QString& title);
    void WebBrowser1_ProgressChange(int progress, int progress_max);
    // Stores the token when the page is eBay's accept page.
    void extract_token(const QString& address, const QString& title);

    // The item number read from the last page's title, "0" when none.
    const QString& browsed_item_number() const { return browsed_item_number_; }

private:
    void open_requested_page();
    // Sets the request and shows the page that serves it, refreshed even when shown.
    void request_page(bool core::PageRequestFlags::*flag, int page);
    void request_browser_page(bool core::PageRequestFlags::*flag);
    bool maker_site_said_unset();
    void say_maker_site_unset();
    void open(const QString& address);
    void open_item_page();
    // Without an address it says so and drops `request`.
    void open_maker_page(const std::optional<QString>& address, const QString& status, bool core::PageRequestFlags::*request);
    ApiKeyChoice api_keys() const;
    std::optional<QString> current_item() const;
    bool bidder_layout() const;
    void status(const QString& text);

    core::AppContext& ctx_;
    BrowserControls& controls_;
    BrowserLinks links_;
    QString browsed_item_number_ = QStringLiteral("0");
};

}
