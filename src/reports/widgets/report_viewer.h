#pragma once

#include "platform/report/paged_report.h"
#include "reports/page_browser.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace gavelry::reports {

class PageView;

// arv: shows the last report a page at a time for preview and printing, and
// keeps it until the next report. Only the page shown (and a few around it)
// is laid out; the rest is laid out again when it is turned to. A report
// counted in the background shows its first pages at once, with the count's
// progress and Cancel; a page not yet counted, the last page and printing
// wait for the count.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void show_pages(std::shared_ptr<const report::PagedReport> pages);
    const std::shared_ptr<const report::PagedReport>& pages() const { return pages_; }
    const PageBrowser& browser() const { return browser_; }
    // The page on screen; null before the first report.
    const std::shared_ptr<const report::DisplayPage>& shown_page() const;
    void print();
    // Stops the count in progress; the pages counted so far can still be read.
    void cancel_count();
    // Whether a count is running (and, while it does, waits asked for).
    bool counting() const { return counting_; }
    // Where a failure to lay out or print a page is told.
    std::function<void(const QString&)> on_error;

    void go_to(int page);
    void next_page() { go_to(browser_.current() + 1); }
    void previous_page() { go_to(browser_.current() - 1); }
    void first_page() { go_to(0); }
    void last_page();
    void zoom_in();
    void zoom_out();
    void fit_width();
    void fit_page();

private:
    void show_current();
    // Takes in what the count has done: progress, pages, and what waited for it.
    void follow_count();
    void show_controls();
    void rescale();
    void failed(const QString& message);

    std::shared_ptr<const report::PagedReport> pages_;
    PageBrowser browser_;
    QToolBar* tools_ = nullptr;
    QSpinBox* page_box_ = nullptr;
    QLabel* page_count_ = nullptr;
    // Turns back (first, previous) and on (next, last): off where there is no page to turn to.
    QList<QAction*> back_;
    QList<QAction*> on_;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QAction* progress_shown_ = nullptr;
    QAction* cancel_ = nullptr;
    QTimer* poll_ = nullptr;
    bool counting_ = false;
    bool complete_ = true;
    // Waiting for the count: a page (from 0) to go to, printing.
    std::optional<int> wanted_;
    bool print_wanted_ = false;
    bool error_told_ = false;
    // The page the view holds; -1 when it holds none of this report.
    int shown_ = -1;
};

}
