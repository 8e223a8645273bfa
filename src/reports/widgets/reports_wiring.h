#pragma once

#include "reports/layout_registry.h"
#include "reports/report_runner.h"
#include "reports/reports_toolbar.h"

#include <QObject>
#include <memory>

namespace gavelry::core {
class FileChooser;
}
namespace gavelry::mainwindow {
class frmmainfrm;
}

namespace gavelry::reports {

class ReportsPage;

// Puts the Reports page on SSTab1's page 7 and wires the report list, the
// toolbar and the viewer to the runner.
class ReportsWiring : public QObject {
    Q_OBJECT
public:
    ReportsWiring(core::AppContext& ctx, mainwindow::frmmainfrm& window, const LayoutRegistry& layouts, core::FileChooser& files);
    ~ReportsWiring() override;

    // The click of ctTree: runs the selected entry.
    void select_report();
    void ctToolBar6_Click(int button);

    ReportsPage& page() const { return *page_; }
    ReportRunner& runner() { return runner_; }

private:
    core::AppContext& ctx_;
    mainwindow::frmmainfrm& window_;
    ReportsPage* page_;
    ReportRunner runner_;
    ReportsToolbar toolbar_;
};

}
