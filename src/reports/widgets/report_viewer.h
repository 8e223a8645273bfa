#pragma once

#include "platform/report/paged_report.h"
#include "platform/report/report_job.h"
#include "reports/page_browser.h"
#include "reports/viewer_waits.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPrinter;
class QProgressBar;
class QTimer;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace gavelry::reports {

class PageView;

// arv: shows the last report a page at a time for preview and printing, and
// keeps it until the next report. Only the page shown (and a few around it)
// is laid out; the rest is laid out again when it is turned to, beside the
// window (the busy pointer on, the window answering). A report
// counted in the background shows its first pages at once, with the count's
// progress and Cancel; a page not yet counted and the last page wait for the
// count. Save and Print run as jobs beside it, with the same progress and
// Cancel; while one runs, neither is offered again.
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
    // The book may have been written: the page shown is laid out again from
    // it (the report counted again first when its rows changed). A viewer out
    // of sight (the Reports page hidden) does so once it shows again.
    void book_changed();
    // Asks for the printer, then prints in the background.
    void print();
    // Cancel: stops the Save or Print running, else the count (whose pages
    // counted so far can still be read).
    void cancel();
    // Whether a count is running (and, while it does, waits asked for).
    bool counting() const { return waits_.counting(); }
    // The page asked for is not shown yet: it waits for the count or is laid out beside the window.
    bool waiting_for_page() const { return waits_.waiting_for_page(); }
    // The Save or Print running; None when none.
    ViewerWaits::Job job() const { return waits_.job(); }
    // Follows a Save (or a Print) running in the background; its end is told
    // to `ended`. Dropped with the viewer: stopped, and waited for.
    void follow_job(ViewerWaits::Job kind, std::shared_ptr<report::ReportJob> job,
                    std::function<void(const report::JobProgress&)> ended);
    // Where a failure to lay out or print a page is told.
    std::function<void(const QString&)> on_error;
    // Where the end of a print is told.
    std::function<void(const QString&)> on_status;
    // Sets the printer up for a print; false: no print. A print dialog unless replaced.
    std::function<bool(QPrinter&, QWidget*)> choose_printer;

signals:
    // A Save or Print started (true) or ended (false).
    void job_running(bool running);

public:

    void go_to(int page);
    void next_page() { go_to(browser_.current() + 1); }
    void previous_page() { go_to(browser_.current() - 1); }
    void first_page() { go_to(0); }
    void last_page();
    void zoom_in();
    void zoom_out();
    void fit_width();
    void fit_page();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void show_current();
    // Takes in what the count and the job have done: progress, pages, and what waited for them.
    void follow_count();
    void follow_job_progress();
    void show_controls();
    void rescale();
    void failed(const QString& message);

    // Starts or keeps the poll of the count, the job and a page laid out beside.
    void poll();
    // Drops the reports let go whose threads have ended.
    void drop_ended();

    std::shared_ptr<const report::PagedReport> pages_;
    // Reports replaced while their threads still ran, stopped: held until
    // those threads end, so that the window never waits for them.
    std::vector<std::shared_ptr<const report::PagedReport>> letting_go_;
    PageBrowser browser_;
    QToolBar* tools_ = nullptr;
    QSpinBox* page_box_ = nullptr;
    QLabel* page_count_ = nullptr;
    // Turns back (first, previous) and on (next, last): off where there is no page to turn to.
    QList<QAction*> back_;
    QList<QAction*> on_;
    QScrollArea* scroll_ = nullptr;
    PageView* view_ = nullptr;
    QToolBar* busy_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QLabel* busy_text_ = nullptr;
    QAction* progress_shown_ = nullptr;
    QAction* cancel_ = nullptr;
    QAction* print_ = nullptr;
    QTimer* poll_ = nullptr;
    ViewerWaits waits_;
    std::shared_ptr<report::ReportJob> job_;
    std::function<void(const report::JobProgress&)> job_ended_;
    // The page the view holds; -1 when it holds none of this report.
    int shown_ = -1;
    // The book was written while the viewer was out of sight.
    bool changed_unseen_ = false;
};

}
