#pragma once

#include "platform/report/display_list.h"

#include <QWidget>
#include <memory>

class QPrinter;
class QPrintPreviewWidget;
class QToolBar;
class QVBoxLayout;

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
    // Made at the first use or when the viewer is first shown: a printer
    // loads the system's print support (CUPS and the libraries it brings).
    QPrintPreviewWidget& preview();
    void print();

private:
    std::unique_ptr<QPrinter> printer_;
    QVBoxLayout* layout_ = nullptr;
    QPrintPreviewWidget* preview_ = nullptr;
    QToolBar* tools_ = nullptr;
    std::shared_ptr<const report::DisplayList> pages_;
};

}
