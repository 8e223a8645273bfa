#pragma once

#include <QDate>
#include <QString>

namespace gavelry::navigation {

// Pages of SSTab1.
inline constexpr int list_page = 0;
inline constexpr int details_page = 1;
inline constexpr int contact_page = 2;
inline constexpr int image_page = 3;
inline constexpr int browser_page = 4;
inline constexpr int listing_page = 5;
inline constexpr int mail_page = 6;
inline constexpr int reports_page = 7;
inline constexpr int setup_page = 8;
inline constexpr int adv_edit_page = 9;
inline constexpr int page_total = 10;

// What the navigation rules do to the main window's controls. The window
// implements it over its widgets; tests record it. Controls are named by
// their object names ("Userid_lst", "help_menu", "setup_txt_0").
class NavigationWindow {
public:
    virtual ~NavigationWindow() = default;

    // SSTab1. Showing another page runs tab_refresh; the page shown already: nothing.
    virtual int current_page() const = 0;
    virtual void set_current_page(int page) = 0;
    virtual int page_count() const { return page_total; }
    virtual void set_page_enabled(int page, bool enabled) = 0;
    virtual bool page_enabled(int page) const = 0;
    virtual void set_tab_help_topic(int topic) = 0;

    virtual void set_enabled(const QString& object_name, bool enabled) = 0;
    virtual void set_checked(const QString& object_name, bool checked) = 0;
    // The record navigators and the "Apply Filter" box, on or off together.
    virtual void set_navigators_and_filter(bool on) = 0;
    // ctMeter1 on the browser page.
    virtual void set_meter_visible(bool visible) = 0;
    // tab_refresh resets the pointer; a command's hourglass is a BusyPointer.
    virtual void set_normal_pointer() = 0;
    virtual void set_busy(bool busy) = 0;
    // ctToolBar2 of the contact page, buttons counted from 1.
    virtual void set_record_button_enabled(int button, bool enabled) = 0;
    // A bound amount panel ("MhRealInput3_2") shows its amount in the currency format.
    virtual void format_currency_panel(const QString& object_name) = 0;
    // The date and its text in the user's short-date form ("5/24/07", "24/05/2007").
    virtual void set_report_date(int element, const QDate& date, const QString& text) = 0;

    virtual void copy_to_clipboard(const QString& text) = 0;
    // Hands the user guide to the desktop's web browser.
    virtual void open_help_file(const QString& path) = 0;
};

// The hourglass for as long as this lives, whatever way the command ends.
class BusyPointer {
public:
    explicit BusyPointer(NavigationWindow& window) : window_(window) { window_.set_busy(true); }
    ~BusyPointer() { window_.set_busy(false); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    NavigationWindow& window_;
};

}
