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

    // Save Report, before the run: asks for the file and requests the export
    // from the runner. The type follows the name's extension (.htm/.html,
    // .xlsx, .txt, .pdf). False when the dialog was cancelled.
    bool request_export();
    // A file was written to `path`: the next dialog starts there. A path
    // nothing was written to is never kept (its folder may take no file).
    void export_written(const QString& path);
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
