/*
 * A NavigationWindow for tests that keeps only the current page and the busy flag, in public
 * fields a test can read or set. Every page reports enabled, and all other calls are accepted and
 * dropped.
 */
#pragma once

#include "navigation/navigation_window.h"

namespace gavelry::test {

// The window as the list bar sees it: only the page and the pointer matter.
class PageWindow final : public navigation::NavigationWindow {
public:
    int current_page() const override { return page; }
    void set_current_page(int p) override { page = p; }
    void set_page_enabled(int, bool) override {}
    bool page_enabled(int) const override { return true; }
    void set_tab_help_topic(int) override {}
    void set_enabled(const QString&, bool) override {}
    void set_checked(const QString&, bool) override {}
    void set_navigators_and_filter(bool) override {}
    void set_meter_visible(bool) override {}
    void set_normal_pointer() override {}
    void set_busy(bool b) override { busy = b; }
    void set_record_button_enabled(int, bool) override {}
    void format_currency_panel(const QString&) override {}
    void set_report_date(int, const QDate&, const QString&) override {}
    void copy_to_clipboard(const QString&) override {}
    void open_help_file(const QString&) override {}

    // Starts on the browser page, until the list bar or the test sets another.
    int page = navigation::browser_page;
    bool busy = false;
};

}
