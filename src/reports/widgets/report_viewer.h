#pragma once

#include "platform/report/display_list.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QToolBar;

namespace gavelry::reports {

// arv: shows the pages of the last report for preview and printing and keeps
// them until the next report.
class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void show_pages(std::shared_ptr<const report::DisplayList> pages);
    const std::shared_ptr<const report::DisplayList>& pages() const { return pages_; }
    QPrintPreviewWidget& preview() const { return *preview_; }
    void print();

private:
    std::unique_ptr<QPrinter> printer_;
    QPrintPreviewWidget* preview_ = nullptr;
    QToolBar* tools_ = nullptr;
    std::shared_ptr<const report::DisplayList> pages_;
};

}
