#include "reports/widgets/report_viewer.h"

#include "platform/report/page_painter.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QTimer>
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
        setFixedSize(int(sheet.width()) + 2 * PageBrowser::border, int(sheet.height()) + 2 * PageBrowser::border);
        update();
    }
    const std::shared_ptr<const report::DisplayPage>& page() const { return page_; }

    // The sheet in pixels at this zoom.
    QSizeF sheet_size(const report::PageSetup& setup, double zoom) const
    {
        const double per_twip = logicalDpiX() / report::twips_per_inch * zoom;
        return {setup.paper_width() * per_twip, setup.paper_height() * per_twip};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (!page_)
            return;
        const QRectF sheet(QPointF(PageBrowser::border, PageBrowser::border), sheet_size(setup_, zoom_));
        p.fillRect(sheet, Qt::white);
        p.setPen(Qt::black);
        p.drawRect(sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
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
// Re-fits the page when the room for it changes.
class PageScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    std::function<void()> resized;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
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
    action("Print", "arv_print", &ReportViewer::print);
    tools_->addSeparator();
    back_ << arrow(action("First Page", "arv_first", &ReportViewer::first_page, QKeySequence(Qt::CTRL | Qt::Key_Home)),
                   QStyle::SP_MediaSkipBackward)
          << arrow(action("Previous Page", "arv_previous", &ReportViewer::previous_page, QKeySequence(Qt::Key_PageUp)),
                   QStyle::SP_ArrowLeft);
    page_box_ = new QSpinBox(tools_);
    page_box_->setObjectName(QStringLiteral("arv_page"));
    page_box_->setKeyboardTracking(false);
    page_box_->setRange(1, 1);
    tools_->addWidget(page_box_);
    page_count_ = new QLabel(tools_);
    page_count_->setObjectName(QStringLiteral("arv_page_count"));
    tools_->addWidget(page_count_);
    on_ << arrow(action("Next Page", "arv_next", &ReportViewer::next_page, QKeySequence(Qt::Key_PageDown)), QStyle::SP_ArrowRight)
        << arrow(action("Last Page", "arv_last", &ReportViewer::last_page, QKeySequence(Qt::CTRL | Qt::Key_End)),
                 QStyle::SP_MediaSkipForward);
    progress_ = new QProgressBar(tools_);
    progress_->setObjectName(QStringLiteral("arv_progress"));
    progress_->setMaximumWidth(160);
    progress_->setTextVisible(false);
    progress_shown_ = tools_->addWidget(progress_);
    cancel_ = action("Cancel", "arv_cancel", &ReportViewer::cancel_count);
    progress_shown_->setVisible(false);
    cancel_->setVisible(false);
    poll_ = new QTimer(this);
    poll_->setInterval(50);
    connect(poll_, &QTimer::timeout, this, &ReportViewer::follow_count);
    tools_->addSeparator();
    action("Zoom In", "arv_zoom_in", &ReportViewer::zoom_in);
    action("Zoom Out", "arv_zoom_out", &ReportViewer::zoom_out);
    action("Page Width", "arv_page_width", &ReportViewer::fit_width);
    action("Whole Page", "arv_whole_page", &ReportViewer::fit_page);
    connect(page_box_, &QSpinBox::valueChanged, this, [this](int n) { go_to(n - 1); });

    auto* scroll = new PageScroll(this);
    scroll->setObjectName(QStringLiteral("arv_preview"));
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    view_ = new PageView(scroll);
    scroll->setWidget(view_);
    scroll->resized = [this] {
        if (browser_.fit() != PageBrowser::Fit::None)
            rescale();
    };
    scroll_ = scroll;
    layout->addWidget(tools_);
    layout->addWidget(scroll_, 1);
    page_count_->setText(QStringLiteral(" of 0 "));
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
    pages_ = std::move(pages);
    wanted_.reset();
    print_wanted_ = false;
    error_told_ = false;
    shown_ = -1;
    const report::CountProgress p = pages_ ? pages_->progress() : report::CountProgress();
    complete_ = !pages_ || p.complete;
    counting_ = pages_ && !p.ended;
    browser_.reset(std::max(p.pages, 1));
    show_current();
    follow_count();
}

void ReportViewer::go_to(int page)
{
    if (pages_ && !complete_) {
        const report::CountProgress p = pages_->progress();
        if (page >= p.pages) {
            // Not counted yet: shown once the count comes past it.
            if (p.ended)
                pages_->count_again();
            wanted_ = page;
            follow_count();
            return;
        }
        browser_.recount(std::max({p.pages, browser_.current() + 1, 1}));
    }
    wanted_.reset();
    if (pages_ && browser_.go_to(page))
        show_current();
    else
        show_controls();
}

void ReportViewer::last_page()
{
    go_to(complete_ ? browser_.count() - 1 : std::numeric_limits<int>::max());
}

void ReportViewer::cancel_count()
{
    wanted_.reset();
    print_wanted_ = false;
    if (pages_)
        pages_->stop();
    follow_count();
}

void ReportViewer::follow_count()
{
    if (!pages_) {
        counting_ = false;
        poll_->stop();
        show_controls();
        return;
    }
    const report::CountProgress p = pages_->progress();
    if (!p.error.isEmpty() && !error_told_) {
        error_told_ = true;
        failed(p.error);
    }
    counting_ = !p.ended;
    complete_ = p.complete;
    if (counting_) {
        if (!poll_->isActive())
            poll_->start();
        if (p.total_rows > 0) {
            progress_->setRange(0, 1000);
            progress_->setValue(int(std::min<qint64>(1000, p.rows * 1000 / p.total_rows)));
        } else {
            progress_->setRange(0, 0);  // busy until the total is known
        }
    } else {
        poll_->stop();
        if (!complete_) {
            wanted_.reset();
            print_wanted_ = false;
        }
    }
    // While counting, the page shown stays turnable to even when a count
    // started again has not come back to it yet.
    browser_.recount(complete_ ? std::max(p.pages, 1) : std::max({p.pages, browser_.current() + 1, 1}));
    if (wanted_ && (p.pages > *wanted_ || complete_)) {
        const int page = *wanted_;
        wanted_.reset();
        go_to(std::min(page, std::max(p.pages, 1) - 1));
    } else if (shown_ != browser_.current()) {
        show_current();
    } else {
        show_controls();
    }
    if (print_wanted_ && complete_) {
        print_wanted_ = false;
        print();
    }
}

void ReportViewer::show_controls()
{
    const bool waiting_for_count = counting_ && (wanted_ || print_wanted_);
    progress_shown_->setVisible(counting_);
    cancel_->setVisible(counting_);
    {
        const QSignalBlocker quiet(page_box_);
        page_box_->setRange(1, complete_ ? std::max(1, browser_.count()) : std::numeric_limits<int>::max() / 2);
        page_box_->setValue(browser_.current() + 1);
    }
    page_count_->setText(complete_ ? QStringLiteral(" of %1 ").arg(browser_.count()) : QStringLiteral(" of \u2026 "));
    for (QAction* a : back_)
        a->setEnabled(!browser_.at_first());
    for (QAction* a : on_)
        a->setEnabled(!browser_.at_last() || !complete_);
    if (waiting_for_count)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
}

void ReportViewer::show_current()
{
    std::shared_ptr<const report::DisplayPage> page;
    if (pages_) {
        try {
            page = pages_->ready(browser_.current());
        } catch (const std::exception& e) {
            failed(QString::fromUtf8(e.what()));
        }
        const report::CountProgress p = pages_->progress();
        complete_ = p.complete;
        counting_ = !p.ended;
        // A book changed since the count gives a new page count.
        if (complete_)
            browser_.recount(std::max(p.pages, 1));
        if (!page) {
            // Not counted yet (or counted again): the view keeps what it shows until it is.
            if (counting_ && !poll_->isActive())
                poll_->start();
            show_controls();
            return;
        }
        shown_ = browser_.current();
    }
    show_controls();
    const report::PageSetup setup = pages_ ? pages_->page : report::PageSetup();
    view_->show(std::move(page), setup, browser_.zoom(view_->sheet_size(setup, 1), scroll_->viewport()->size()));
}

void ReportViewer::rescale()
{
    const report::PageSetup setup = pages_ ? pages_->page : report::PageSetup();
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
    if (on_error)
        on_error(message);
}

void ReportViewer::print()
{
    if (!pages_)
        return;
    if (!complete_) {
        // Printed once counted, with the count's progress and Cancel meanwhile.
        if (pages_->progress().ended)
            pages_->count_again();
        print_wanted_ = true;
        follow_count();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    // The dialog starts from the report's sheet; print_pages keeps it.
    report::set_printer_page(pages_->page, printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        report::print_pages(*pages_, printer);
    } catch (const std::exception& e) {
        failed(QString::fromUtf8(e.what()));
    }
}

}
