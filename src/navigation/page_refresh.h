#pragma once

#include <QString>
#include <functional>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::navigation {

class NavigationWindow;
class TabLock;

// The routines of other subsystems that fill a page as it is shown. An unset
// link does nothing (a letter check that is unset allows the letter).
struct PageRefreshLinks {
    // True while the Setup page renames an account; the row is not saved meanwhile.
    std::function<bool()> userid_rename_pending;
    // Auction details page; unset: the letters of the context.
    std::function<void()> which_letter_icon_status_to_display;
    std::function<void()> calculate_fee_display;
    std::function<void()> show_auction_type;
    // Contact page.
    std::function<void()> populate_feedback_combo;
    // Letters: status_log_note := "".
    std::function<void()> clear_status_log_note;
    // Listing page: button 1 takes the verify-and-add road again.
    std::function<void()> clear_sdk_post_succeeded;
    // Image page.
    std::function<void()> refresh_picture;
    // Browser page: opens the requested page or the current row's item page.
    std::function<void()> browser_refresh_for_requests;
    // Mail page: the status boxes take the colour of the "Auction Ended" label.
    std::function<void()> colour_mail_status_boxes;
    // SSTab3 to its sub-page 1, "Bulk Emailing".
    std::function<void()> show_bulk_emailing;
    // SSTab3 to its sub-page 0, "Send Email": the letter is shown, not the queue.
    std::function<void()> show_send_email;
    // Shows its own refusal and answers false when the row may not get a letter.
    std::function<bool()> check_for_valid_email;
    std::function<void()> which_letter_to_display;
    // Setup page: setup_datacontrl read again for the current account.
    std::function<void()> point_setup_datacontrl;
    std::function<void()> populate_feedback_grid;
};

// tab_refresh: brings the page SSTab1 shows up to date. The tab control's
// change runs it, as does any routine that wants the page redrawn.
class PageRefresh {
public:
    PageRefresh(core::AppContext& ctx, NavigationWindow& window, TabLock& lock, PageRefreshLinks links);

    void tab_refresh();
    // A page change saves the row's pending edits first (not while an
    // account rename is pending); false when the book refused them (said).
    bool save_for_page_change();
    // True while the Setup page renames an account.
    bool rename_pending() const { return links_.userid_rename_pending && links_.userid_rename_pending(); }
    // Filled by the subsystems as they are composed into the window.
    PageRefreshLinks& links() { return links_; }

    // What each page puts in the first panel of the status bar.
    static const QString list_status;
    static const QString details_status;
    static const QString client_status;
    static const QString image_status;
    static const QString lister_status;
    static const QString email_status;
    static const QString reports_status;
    static const QString setup_status;
    // Help topic of the page, or 0 where the page leaves it as it was.
    static int help_topic(int page);

private:
    void list();
    void details();
    void contact();
    void image();
    void browser();
    void listing();
    void mail();
    void reports();
    void setup();
    void status(const QString& text);
    void call(const std::function<void()>& f) const
    {
        if (f)
            f();
    }

    core::AppContext& ctx_;
    NavigationWindow& window_;
    TabLock& lock_;
    PageRefreshLinks links_;
    // The page refreshed last: a page change the book refuses to save past goes back to it.
    int shown_page_ = -1;
    bool going_back_ = false;
};

}
