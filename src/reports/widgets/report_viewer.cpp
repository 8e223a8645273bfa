#include "reports/widgets/report_viewer.h"

#include "platform/report/page_painter.h"

#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace gavelry::reports {

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("arv"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tools_ = new QToolBar(this);
    tools_->setObjectName(QStringLiteral("arv_tools"));
    preview_ = new QPrintPreviewWidget(printer_.get(), this);
    preview_->setObjectName(QStringLiteral("arv_preview"));
    tools_->addAction(QStringLiteral("Print"), this, &ReportViewer::print)->setObjectName(QStringLiteral("arv_print"));
    tools_->addSeparator();
    tools_->addAction(QStringLiteral("Zoom In"), preview_, [this] { preview_->zoomIn(); });
    tools_->addAction(QStringLiteral("Zoom Out"), preview_, [this] { preview_->zoomOut(); });
    tools_->addAction(QStringLiteral("Page Width"), preview_, &QPrintPreviewWidget::fitToWidth);
    tools_->addAction(QStringLiteral("Whole Page"), preview_, &QPrintPreviewWidget::fitInView);
    layout->addWidget(tools_);
    layout->addWidget(preview_, 1);
    connect(preview_, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* printer) {
        if (pages_)
            report::print_pages(*pages_, *printer);
    });
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::show_pages(std::shared_ptr<const report::DisplayList> pages)
{
    pages_ = std::move(pages);
    if (pages_)
        report::set_printer_page(*pages_, *printer_);
    preview_->updatePreview();
    preview_->fitToWidth();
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
