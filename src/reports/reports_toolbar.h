#pragma once

#include "reports/report_runner.h"

#include <optional>

namespace gavelry::core {
class AppContext;
class FileChooser;
}

namespace gavelry::reports {

// ctToolBar6's Save Report and Make Filter, without the window.
class ReportsToolbar {
public:
    ReportsToolbar(core::AppContext& ctx, ReportRunner& runner, core::FileChooser& files);

    // Asks for a file, then runs the selected entry with the export on. The
    // file type follows the name's extension (.htm/.html, .xlsx, .txt, .pdf).
    // nullopt when the dialog was cancelled.
    std::optional<ReportRunResult> save_report(const ReportPageInput& input);
    // Points the seller list at the last report's rows; false when there are none.
    bool make_filter();

    static const QString save_filter;

private:
    core::AppContext& ctx_;
    ReportRunner& runner_;
    core::FileChooser& files_;
};

// The type for a chosen name; nullopt for a name of no known type.
std::optional<ExportType> export_type_of(const QString& path);

}
