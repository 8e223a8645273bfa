/*
 * Shows a PagedReport one page at a time in a scroll area, with a toolbar to turn pages, zoom and
 * print, and a busy strip for the progress of the page count or of a print job. ReportViewer holds
 * the report; browser_ tracks the current page, the turnable count and the zoom; ViewerWaits
 * decides about waiting pages, progress and Cancel. A timer keeps running while ViewerWaits
 * follows something or while replaced reports still have threads. On each tick it drops ended
 * reports, advances the job and re-reads the count. show_current asks the report for the current
 * page, and when the page is not ready it keeps the old picture until a later tick finds it.
 */
#include "reports/widgets/report_viewer.h"

#include "platform/report/page_painter.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
#include <utility>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <exception>
#include <limits>

namespace gavelry::reports {

// The sheet of one page, painted at the viewer's zoom.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent) : QWidget(parent) { setObjectName(QStringLiteral("arv_page_view")); }

    void show(std::shared_ptr<const report::DisplayPage> page, const report::PageSetup& setup, double zoom)
    {
        page_ = std::move(page);
        setup_ = setup;
        zoom_ = zoom;
        const QSizeF sheet = sheet_size(setup_, zoom_);
        // The widget takes the sheet's pixel size plus one border on each side, so the scroll area
        // scrolls any sheet larger than its viewport.
        setFixedSize(int(sheet.width()) + 2 * PageBrowser::border, int(sheet.height()) + 2 * PageBrowser::border);
        update();
    }
    const std::shared_ptr<const report::DisplayPage>& page() const { return page_; }

    // The sheet in pixels at this zoom.
    QSizeF sheet_size(const report::PageSetup& setup, double zoom) const
    {
        // Pixels per twip is the horizontal logical DPI over twips per inch, times the zoom, and
        // the X DPI serves both axes. At 96 DPI and zoom 1 that is 96/1440, so a 12240-twip
        // (8.5-inch) sheet is 816 pixels wide.
        const double per_twip = logicalDpiX() / report::twips_per_inch * zoom;
        return {setup.paper_width() * per_twip, setup.paper_height() * per_twip};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // The dark fill covers the border round the sheet, and the whole widget when there is no
        // page.
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!page_)
            return;
        const QRectF sheet(QPointF(PageBrowser::border, PageBrowser::border), sheet_size(setup_, zoom_));
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        // After the move to the sheet's corner and the scale to pixels per twip, paint_page draws
        // in twips measured from the sheet's top left.
        p.translate(sheet.topLeft());
        const double per_twip = logicalDpiX() / report::twips_per_inch * zoom_;
        p.scale(per_twip, per_twip);
        report::paint_page(p, *page_);
    }

private:
    std::shared_ptr<const report::DisplayPage> page_;
    report::PageSetup setup_;
    double zoom_ = 1;
};

namespace {

// The page box's text would take Ctrl+Home and Ctrl+End for its cursor; the
// viewer's turning keys stay theirs there, so a key does what its button does.
class TurningKeys : public QObject {
public:
    TurningKeys(QObject& box, QList<QAction*> turns) : QObject(&box), turns_(std::move(turns)) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        // Only ShortcutOverride is examined; every other event passes on to the spin box.
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        for (const QAction* turn : turns_)
            if (turn->shortcut() == pressed) {
                // Not taken here: the shortcut runs.
                event->ignore();
                // Returning true keeps the box from claiming the key, and the ignored override
                // lets the matching action's shortcut fire instead.
                return true;
            }
        return false;
    }

private:
    QList<QAction*> turns_;
};

// Re-fits the page when the room for it changes.
class PageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        // The base resize runs first, so the viewport already has its new size when resized
        // re-fits the page.
        QScrollArea::resizeEvent(e);
        if (resized)
            resized();
    }
};
}

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("arv"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("arv_tools"));
    auto action = [this](const char* caption, const char* name, auto slot, QKeySequence key = {}) {
        QAction* a = tools_->addAction(QString::fromLatin1(caption), this, slot);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    // The turning buttons show as arrows (their captions as tips), so the whole bar fits beside the list.
    auto arrow = [this](QAction* a, QStyle::StandardPixmap icon) {
        a->setIcon(style()->standardIcon(icon));
        return a;
    };
    print_ = action("Print", "arv_print", &ReportViewer::print);
    tools_->addSeparator();
    back_ << arrow(action("First Page", "arv_first", &ReportViewer::first_page, QKeySequence(Qt::CTRL | Qt::Key_Home)),
                   QStyle::SP_MediaSkipBackward)
          << arrow(action("Previous Page", "arv_previous", &ReportViewer::previous_page, QKeySequence(Qt::Key_PageUp)),
                   QStyle::SP_ArrowLeft);
    page_box_ = new QSpinBox(tools_);
    page_box_->setObjectName(QStringLiteral("arv_page"));
    // With keyboard tracking off, valueChanged fires once typing is finished, so go_to never sees
    // a half-typed number.
    page_box_->setKeyboardTracking(false);
    // Wide enough for seven digits, however far the range reaches while counting.
    page_box_->setRange(1, 9999999);
    page_box_->setFixedWidth(page_box_->sizeHint().width());
    // With the width fixed from the wide range, the range drops to one page until a report
    // arrives.
    page_box_->setRange(1, 1);
    tools_->addWidget(page_box_);
    page_count_ = new QLabel(tools_);
    page_count_->setObjectName(QStringLiteral("arv_page_count"));
    tools_->addWidget(page_count_);
    on_ << arrow(action("Next Page", "arv_next", &ReportViewer::next_page, QKeySequence(Qt::Key_PageDown)), QStyle::SP_ArrowRight)
        << arrow(action("Last Page", "arv_last", &ReportViewer::last_page, QKeySequence(Qt::CTRL | Qt::Key_End)),
                 QStyle::SP_MediaSkipForward);
    // The count's or job's progress, what waits for it, and Cancel: a strip of
    // their own under the tool bar, so that every button stays in sight.
    busy_ = new QToolBar(this);
    busy_->setObjectName(QStringLiteral("arv_busy"));
    progress_ = new QProgressBar(busy_);
    progress_->setObjectName(QStringLiteral("arv_progress"));
    progress_->setMaximumWidth(160);
    progress_->setTextVisible(false);
    progress_shown_ = busy_->addWidget(progress_);
    busy_text_ = new QLabel(busy_);
    busy_text_->setObjectName(QStringLiteral("arv_busy_text"));
    busy_text_->setContentsMargins(6, 0, 6, 0);
    busy_->addWidget(busy_text_);
    cancel_ = busy_->addAction(QStringLiteral("Cancel"), this, &ReportViewer::cancel);
    cancel_->setObjectName(QStringLiteral("arv_cancel"));
    progress_shown_->setVisible(false);
    cancel_->setVisible(false);
    busy_->setVisible(false);
    poll_ = new QTimer(this);
    // The job is followed before the count so that follow_count, which stops or keeps the timer,
    // already sees the job's end.
    connect(poll_, &QTimer::timeout, this, [this] {
        drop_ended();
        follow_job_progress();
        follow_count();
    });
    // print() goes through choose_printer, which starts as a modal QPrintDialog and accepts only
    // when the dialog is accepted.
    choose_printer = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    tools_->addSeparator();
    // Plus and minus on the buttons (their captions as tips), so the bar fits a window on a 1366-pixel screen.
    action("Zoom In", "arv_zoom_in", &ReportViewer::zoom_in)->setIconText(QStringLiteral("+"));
    action("Zoom Out", "arv_zoom_out", &ReportViewer::zoom_out)->setIconText(QStringLiteral("\u2212"));
    action("Page Width", "arv_page_width", &ReportViewer::fit_width);
    action("Whole Page", "arv_whole_page", &ReportViewer::fit_page);
    // The box counts pages from 1, while pages are numbered from 0.
    connect(page_box_, &QSpinBox::valueChanged, this, [this](int n) { go_to(n - 1); });
    page_box_->installEventFilter(new TurningKeys(*page_box_, back_ + on_));

    auto* scroll = new PageScroll(this);
    scroll->setObjectName(QStringLiteral("arv_preview"));
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(scroll);
    scroll->setWidget(view_);
    // Only a fitted zoom depends on the viewport, so a resize rescales only in that case.
    scroll->resized = [this] {
        if (browser_.fit() != PageBrowser::Fit::None)
            rescale();
    };
    scroll_ = scroll;
    layout->addWidget(tools_);
    layout->addWidget(busy_);
    layout->addWidget(scroll_, 1);
    page_count_->setText(QStringLiteral(" of 0 "));
    // The turning buttons start disabled; show_controls sets them once show_pages runs.
    for (QAction* a : back_ + on_)
        a->setEnabled(false);
}

ReportViewer::~ReportViewer() = default;

const std::shared_ptr<const report::DisplayPage>& ReportViewer::shown_page() const
{
    return view_->page();
}

void ReportViewer::show_pages(std::shared_ptr<const report::PagedReport> pages)
{
    // A replaced report is told to let go and is kept in letting_go_ until drop_ended sees its
    // threads ended. Showing the same report again keeps it running.
    if (pages_ && pages_ != pages) {
        pages_->let_go();
        letting_go_.push_back(std::move(pages_));
    }
    drop_ended();
    pages_ = std::move(pages);
    // -1 matches no page, so show_current treats the current page as not yet shown.
    shown_ = -1;
    waits_.new_report(pages_ ? std::optional(pages_->progress()) : std::nullopt);
    // The browser starts with at least one page, so an absent or empty report still has page 1.
    browser_.reset(std::max(pages_ ? pages_->progress().pages : 0, 1));
    show_current();
    follow_count();
}

void ReportViewer::book_changed()
{
    if (!pages_)
        return;
    // Each write would lay the page out again on the window's thread for
    // a page nobody sees.
    if (!isVisible()) {
        // The change is remembered here, and showEvent replays it once the viewer is shown.
        changed_unseen_ = true;
        return;
    }
    shown_ = -1;
    show_current();
    follow_count();
}

void ReportViewer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // std::exchange clears the flag before book_changed runs, so the change is replayed once.
    if (std::exchange(changed_unseen_, false))
        book_changed();
}

void ReportViewer::go_to(int page)
{
    // Once the count is complete, ask_page is skipped and browser_.go_to alone decides where the
    // viewer goes.
    if (pages_ && !waits_.complete()) {
        const report::CountProgress p = pages_->progress();
        // When the page is not counted yet, the count restarts if it had ended, and a later
        // count_moved returns go_to for it.
        const ViewerWaits::Turn turn = waits_.ask_page(page, p);
        if (!turn.now) {
            if (turn.count_again)
                pages_->count_again();
            follow_count();
            return;
        }
        // Before turning, the turnable range grows to the pages counted so far, and at least to
        // the page shown.
        browser_.recount(waits_.turnable(p, browser_.current()));
    }
    // The page there already may not be shown yet (the first, once counted).
    if (pages_ && (browser_.go_to(page) || shown_ != browser_.current()))
        show_current();
    else
        show_controls();
}

void ReportViewer::last_page()
{
    // While counting, Last Page asks for ViewerWaits::last_page (the int maximum). count_moved
    // clamps it only once the count is complete: with 37 pages it gives page 36.
    go_to(waits_.complete() ? browser_.count() - 1 : ViewerWaits::last_page);
}

void ReportViewer::cancel()
{
    // Cancel stops a running job first. The count is stopped only when no job runs, and then a
    // page waiting for the count stops waiting.
    switch (waits_.cancel()) {
    case ViewerWaits::Stops::Job:
        job_->stop();
        follow_job_progress();
        break;
    case ViewerWaits::Stops::Count:
        pages_->stop();
        break;
    case ViewerWaits::Stops::Nothing:
        break;
    }
    // follow_count refreshes the controls and stops the timer once nothing is being followed.
    follow_count();
}

void ReportViewer::follow_job(ViewerWaits::Job kind, std::shared_ptr<report::ReportJob> job,
                              std::function<void(const report::JobProgress&)> ended)
{
    // A null job starts nothing: no job_running signal is sent, and Print stays offered.
    if (!job)
        return;
    job_ = std::move(job);
    job_ended_ = std::move(ended);
    waits_.job_started(kind);
    emit job_running(true);
    follow_job_progress();
    follow_count();
}

void ReportViewer::follow_job_progress()
{
    if (!job_)
        return;
    const report::JobProgress p = job_->progress();
    // job_moved records the progress, and nothing more happens until it reports the end.
    if (!waits_.job_moved(p))
        return;
    // Over: its thread has ended, so waiting for it costs nothing.
    job_->wait();
    job_.reset();
    // The callback is moved out and the member cleared before the signal and the call. A callback
    // that starts another job therefore keeps its own, and a moved-from std::function has an
    // unspecified state.
    auto ended = std::move(job_ended_);
    job_ended_ = nullptr;
    emit job_running(false);
    if (ended)
        ended(p);
}

void ReportViewer::follow_count()
{
    if (pages_) {
        const report::CountProgress p = pages_->progress();
        const ViewerWaits::Step step = waits_.count_moved(p);
        if (step.tell)
            failed(*step.tell);
        browser_.recount(waits_.turnable(p, browser_.current()));
        // A waited-for page that is now counted is turned to; otherwise a current page not yet
        // shown is tried again.
        if (step.go_to)
            go_to(*step.go_to);
        else if (shown_ != browser_.current())
            show_current();
        else {
            // Turned back to the page shown: nothing waits for a layout beside.
            waits_.page_laid_out_beside(false);
            show_controls();
        }
    } else {
        show_controls();
    }
    // The timer keeps running while anything is followed or while a replaced report still has
    // threads; otherwise it stops.
    if (waits_.following() || !letting_go_.empty()) {
        poll();
    } else {
        poll_->stop();
    }
}

void ReportViewer::poll()
{
    // A page laid out beside is looked for often, so it shows as soon as it
    // is: the window does not wait for it.
    const int interval = pages_ && pages_->laying_out() ? 10 : 50;
    // Calling start or setInterval on a running QTimer restarts it, so a poll called more often
    // than the interval would keep pushing the next tick back.
    if (poll_->interval() != interval)
        poll_->setInterval(interval);
    if (!poll_->isActive())
        poll_->start();
}

void ReportViewer::drop_ended()
{
    // Dropped once ended, joining their threads costs nothing.
    std::erase_if(letting_go_, [](const auto& report) { return report->threads_ended(); });
}

void ReportViewer::show_controls()
{
    const bool complete = waits_.complete();
    const ViewerWaits::Bar bar = waits_.bar();
    // The progress bar, Cancel and the busy strip are shown and hidden together.
    progress_shown_->setVisible(bar.shown);
    cancel_->setVisible(bar.shown);
    busy_->setVisible(bar.shown);
    if (bar.shown) {
        progress_->setRange(0, bar.maximum);
        progress_->setValue(bar.value);
        busy_text_->setText(waits_.busy_text());
    }
    print_->setEnabled(pages_ && waits_.can_start_job());
    {
        // The signals are blocked so that setting the range and value does not fire valueChanged
        // and call go_to again.
        const QSignalBlocker quiet(page_box_);
        // While counting, the box accepts any page up to half the int maximum, so a page not yet
        // counted can be typed and waited for.
        page_box_->setRange(1, complete ? std::max(1, browser_.count()) : std::numeric_limits<int>::max() / 2);
        page_box_->setValue(browser_.current() + 1);
    }
    page_count_->setText(waits_.page_count_text(browser_.count()));
    for (QAction* a : back_)
        a->setEnabled(!browser_.at_first());
    // Next and Last stay enabled while the count is incomplete, because more pages may follow.
    for (QAction* a : on_)
        a->setEnabled(!browser_.at_last() || !complete);
    if (waits_.waiting_for_page())
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ReportViewer::show_current()
{
    std::shared_ptr<const report::DisplayPage> page;
    if (pages_) {
        try {
            // ready gives null for a page that is not laid out yet, or it throws; a throw is
            // reported and treated as no page.
            page = pages_->ready(browser_.current());
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
        const report::CountProgress p = pages_->progress();
        waits_.count_read(p);
        // The page waits beside the window only when it is missing and the report is laying pages
        // out.
        waits_.page_laid_out_beside(!page && pages_->laying_out());
        // A book changed since the count gives a new page count.
        if (waits_.complete())
            browser_.recount(std::max(p.pages, 1));
        if (!page) {
            // Not counted or laid out yet (or counted again): the view keeps what it shows until it is.
            if (waits_.following())
                poll();
            show_controls();
            return;
        }
        // shown_ changes only once a page is in hand, so follow_count keeps retrying until the
        // page comes.
        shown_ = browser_.current();
    }
    show_controls();
    const report::PageSetup setup = pages_ ? pages_->page : report::PageSetup();
    // The zoom comes from the sheet at zoom 1 and the viewport size, so the fitted modes scale to
    // the room available.
    view_->show(std::move(page), setup, browser_.zoom(view_->sheet_size(setup, 1), scroll_->viewport()->size()));
}

void ReportViewer::rescale()
{
    const report::PageSetup setup = pages_ ? pages_->page : report::PageSetup();
    // Rescaling reuses the page already shown and asks the report for nothing.
    view_->show(view_->page(), setup, browser_.zoom(view_->sheet_size(setup, 1), scroll_->viewport()->size()));
}

void ReportViewer::zoom_in()
{
    browser_.zoom_in();
    rescale();
}

void ReportViewer::zoom_out()
{
    browser_.zoom_out();
    rescale();
}

void ReportViewer::fit_width()
{
    browser_.fit_width();
    rescale();
}

void ReportViewer::fit_page()
{
    browser_.fit_page();
    rescale();
}

void ReportViewer::failed(const QString& message)
{
    // Errors reach the host only through on_error; when it is unset they are dropped.
    if (on_error)
        on_error(message);
}

void ReportViewer::print()
{
    if (!pages_ || !waits_.can_start_job())
        return;
    // The printer is shared with the job started below.
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The dialog starts from the report's sheet; the job sets it again.
    report::set_printer_page(pages_->page, *printer);
    // A missing chooser or a cancelled dialog starts no job.
    if (!choose_printer || !choose_printer(*printer, this))
        return;
    try {
        // Laid out and printed from a fresh run, on the job's own thread and connection.
        follow_job(ViewerWaits::Job::Print, report::start_print([pages = pages_] { return pages->fresh(); }, pages_->book(), printer),
                   [this](const report::JobProgress& p) {
                       // An error goes to on_error. A stopped print reports the job's note, or
                       // "Print cancelled" when the note is empty. A print that finished says
                       // nothing.
                       if (!p.error.isEmpty())
                           failed(p.error);
                       else if (p.stopped && on_status)
                           on_status(p.note.isEmpty() ? QStringLiteral("Print cancelled") : p.note);
                   });
    } catch (const std::exception& e) {
        // A throw while starting the print is reported, and no job is followed then.
        failed(QString::fromUtf8(e.what()));
    }
}

}
