#include "reports/widgets/report_viewer.h"

#include "platform/report/page_painter.h"
#include "platform/ui/first_show.h"

#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace gavelry::reports {

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("arv"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("arv_tools"));
    tools_->addAction(QStringLiteral("Print"), this, &ReportViewer::print)->setObjectName(QStringLiteral("arv_print"));
    tools_->addSeparator();
    tools_->addAction(QStringLiteral("Zoom In"), this, [this] { preview().zoomIn(); });
    tools_->addAction(QStringLiteral("Zoom Out"), this, [this] { preview().zoomOut(); });
    tools_->addAction(QStringLiteral("Page Width"), this, [this] { preview().fitToWidth(); });
    tools_->addAction(QStringLiteral("Whole Page"), this, [this] { preview().fitInView(); });
    layout_->addWidget(tools_);
    ui::when_first_shown(*this, [this] { preview(); });
}

QPrintPreviewWidget& ReportViewer::preview()
{
    if (preview_)
        return *preview_;
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (pages_)
        report::set_printer_page(*pages_, *printer_);
    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("arv_preview"));
    layout_->addWidget(preview_, 1);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (pages_)
            report::print_pages(*pages_, *printer);
    });
    return *preview_;
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::show_pages(std::shared_ptr<const report::DisplayList> pages)
{
    pages_ = std::move(pages);
    QPrintPreviewWidget& shown = preview();
    if (pages_)
        report::set_printer_page(*pages_, *printer_);
    shown.updatePreview();
    shown.fitToWidth();
}

void ReportViewer::print()
{
    if (!pages_)
        return;
    QPrinter printer(QPrinter::HighResolution);
    report::set_printer_page(*pages_, printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        report::print_pages(*pages_, printer);
}

}
