#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace gavelry::browser {

// What the browser rules do to the browser page's own controls. The page
// widget implements it; tests record it.
class BrowserControls {
public:
    virtual ~BrowserControls() = default;

    // WebBrowser1
    virtual void navigate(const QString& address) = 0;
    virtual void go_back() = 0;
    virtual void go_forward() = 0;
    virtual void reload() = 0;
    // ctCombo1: a new entry, which also becomes the box's text.
    virtual void add_address(const QString& address) = 0;
    // bid_auction_no_lbl
    virtual void set_bid_label(const QString& caption) = 0;
    // ctMeter1
    virtual void set_meter(int maximum, int value) = 0;
    // Buttons 1 "Validate/Post Listing" and 2 "Bulk Listing Item" of ctToolBar3.
    virtual void set_listing_buttons_enabled(bool enabled) = 0;
    // The hourglass while a page the refresh opened is loading.
    virtual void set_busy(bool busy) = 0;
    // Why WebBrowser1 shows no pages, once it tried to start; empty when it can.
    virtual QString unavailable_text() const { return {}; }
};

// The key set the sign-in page is opened for: the check mark of
// "Production SDK" and that set's AppID.
struct ApiKeyChoice {
    bool production = true;
    QString app_id;
    // Where the user fills the AppID when it is empty.
    QString app_id_setting;
};

// What the browser rules need of the main window and the other subsystems.
// An unset link does nothing (or finds nothing).
struct BrowserLinks {
    // Selects a page of SSTab1 (running its refresh when the page changes).
    std::function<void(int page)> select_page;
    // The page of SSTab1 shown (a move the book refused leaves it where it was).
    std::function<int()> current_page;
    // The record navigators and the "Apply Filter" box, on or off together.
    std::function<void(bool enabled)> set_navigators_and_filter;
    // The item number of the current row of the seller view (false) or the
    // buyer view (true); nothing when the view has no current row. Unset:
    // read from the data controls of ctx.views.
    std::function<std::optional<QString>(bool bidder_layout)> current_item;
    // Gives the focus to the Setup page's sub-pages (SSTab4).
    std::function<void()> focus_setup_tabs;
    // The active key set, read at the moment a page needs it.
    std::function<ApiKeyChoice()> api_keys;
    // Keeps an account's eBay token in the secret store; throws a
    // std::runtime_error whose message names the store (never the value)
    // when it cannot.
    std::function<void(const QString& userid, const QString& token)> store_token;
};

}
