#include "reports/widgets/reports_wiring.h"

#include "core/app_context.h"
#include "core/short_dates.h"
#include "mainwindow/frmmainfrm.h"
#include "mainwindow/pages.h"
#include "platform/ui/busy_cursor.h"
#include "reports/widgets/report_viewer.h"
#include "reports/widgets/reports_page.h"
#include "views/auction_views.h"

#include <QAction>
#include <QLineEdit>
#include <QToolBar>
#include <QTreeWidget>

namespace gavelry::reports {

ReportsWiring::ReportsWiring(core::AppContext& ctx, mainwindow::frmmainfrm& window, const LayoutRegistry& layouts, core::FileChooser& files)
    : QObject(&window),
      ctx_(ctx),
      window_(window),
      page_(new ReportsPage(ctx.locale)),
      runner_(ctx, layouts, &window.auction_views().seller()),
      toolbar_(ctx, runner_, files)
{
    window.set_page(mainwindow::reports_page, page_);
    window.seams.load_report_list = [this] { page_->load_report_list(); };
    page_->arv->on_error = [this](const QString& message) { ctx_.prompter.critical(message, QStringLiteral("Report Error")); };
    page_->arv->on_status = [this](const QString& text) { ctx_.status_bar.show_status(text); };
    // A report run may write (the invoice stamps the row's status date), and
    // Save and Print write files: each passes the command start.
    ctx_.commands.wire(page_->ctTree, &QTreeWidget::itemClicked, core::CommandKind::stores, [this] { select_report(); });
    int button = 1;
    for (QAction* action : page_->ctToolBar6->actions()) {
        ctx_.commands.wire(action, &QAction::triggered, core::CommandKind::stores, [this, button] { ctToolBar6_Click(button); });
        ++button;
    }
    // The report shown follows every write to the book, as the grids do:
    // whenever they read the book again, so does the report (counted again
    // only when its rows changed).
    connect(&window.auction_views(), &views::AuctionViews::view_refreshed, page_->arv, &ReportViewer::book_changed);
    // A row written in place (a charges dialog, a record box, a grid cell) the grids show anew without a re-read.
    connect(&window.auction_views(), &views::AuctionViews::row_saved, page_->arv, [viewer = page_->arv] { viewer->book_changed(); });
    // A period box left shows its date as the report will print it.
    for (QLineEdit* box : {page_->ctDEdit1_3, page_->ctDEdit1_4})
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            if (const QString shown = core::short_date_shown(box->text(), ctx_.locale); shown != box->text())
                box->setText(shown);
        });
}

ReportsWiring::~ReportsWiring() = default;

void ReportsWiring::select_report()
{
    // Made on the window's thread: the window waits under the busy state.
    const ReportRunResult r = [this] {
        const ui::BusyCursor busy;
        return runner_.select_report(page_->input());
    }();
    page_->apply(r);
    if (r.save)
        page_->arv->follow_job(ViewerWaits::Job::Save, r.save, [this, path = r.save_path](const report::JobProgress& p) {
            runner_.tell_saved(p, path);
            if (p.complete && p.error.isEmpty())
                toolbar_.export_written(path);
        });
}

void ReportsWiring::ctToolBar6_Click(int button)
{
    switch (button) {
    case 1:
        page_->show_hide_reports();
        break;
    case 2:
        // One Save or Print at a time: the button is off meanwhile.
        if (page_->arv->job() != ViewerWaits::Job::None)
            break;
        if (toolbar_.request_export())
            select_report();
        break;
    case 3:
        if (toolbar_.make_filter())
            window_.set_current_page(mainwindow::list_page);
        break;
    default:
        break;
    }
}

}
