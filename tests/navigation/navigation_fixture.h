/*
 * Gives the navigation tests a NavigationWindow that draws nothing and records each call in public
 * fields the tests read and preset. Only page changes have a side effect: set_current_page ignores
 * the page already shown, otherwise stores and appends the new page and then runs on_page_change
 * if one is set. Page and named-control enabling are kept as sets of what is disabled, so
 * everything counts as enabled until told otherwise.
 */
#pragma once

#include "navigation/navigation_window.h"
#include "navigation/page_refresh.h"
#include "navigation/tab_lock.h"
#include "support/temp_book.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>

// Lets gtest print QString values as quoted text when a comparison fails.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace gavelry::test {

// Keeps what the rules did to the window; a page change runs on_page_change,
// as SSTab1's change runs tab_refresh.
class RecordingWindow final : public navigation::NavigationWindow {
public:
    int current_page() const override { return page; }
    void set_current_page(int p) override
    {
        if (p == page)
            return;
        page = p;
        pages_shown.push_back(p);
        if (on_page_change)
            on_page_change();
    }
    void set_page_enabled(int p, bool enabled) override
    {
        if (enabled)
            disabled_pages.erase(p);
        else
            disabled_pages.insert(p);
    }
    // A page is enabled unless its number is in disabled_pages, so tests can preset or clear that
    // set directly.
    bool page_enabled(int p) const override { return !disabled_pages.contains(p); }
    void set_tab_help_topic(int topic) override { help_topic = topic; }
    void set_enabled(const QString& name, bool enabled) override
    {
        if (enabled)
            disabled.erase(name);
        else
            disabled.insert(name);
    }
    void set_checked(const QString& name, bool checked) override { this->checked[name] = checked; }
    void set_navigators_and_filter(bool on) override { navigators = on; }
    void set_meter_visible(bool visible) override { meter = visible; }
    void set_normal_pointer() override { ++pointer_resets; }
    // busy_changes keeps the order of calls, so a test can see one busy followed by one normal.
    void set_busy(bool b) override
    {
        busy = b;
        busy_changes << (b ? "busy" : "normal");
    }
    void set_record_button_enabled(int button, bool enabled) override { record_buttons[button] = enabled; }
    void format_currency_panel(const QString& name) override { currency_panels << name; }
    void set_report_date(int element, const QDate&, const QString& text) override { report_dates[element] = text; }
    void copy_to_clipboard(const QString& text) override { clipboard = text; }
    void open_help_file(const QString& path) override { help_files << path; }

    int page = 0;
    std::vector<int> pages_shown;
    std::function<void()> on_page_change;
    std::set<int> disabled_pages;
    int help_topic = 0;
    std::set<QString> disabled;
    std::map<QString, bool> checked;
    // These stay empty until the matching setter runs, so a missing call differs from a false one.
    std::optional<bool> navigators;
    std::optional<bool> meter;
    int pointer_resets = 0;
    bool busy = false;
    QStringList busy_changes;
    std::map<int, bool> record_buttons;
    QStringList currency_panels;
    std::map<int, QString> report_dates;
    std::optional<QString> clipboard;
    QStringList help_files;
};

}
