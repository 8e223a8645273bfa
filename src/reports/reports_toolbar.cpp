/*
 * Turns the Save dialog's answer into an export request on the shared ReportRunner, and points the
 * seller list at the rows of the runner's last report. request_export must run before the report
 * run that writes the file. export_written keeps the written path so that the next dialog starts
 * there.
 */
#include "reports/reports_toolbar.h"

#include "core/app_context.h"
#include "core/file_chooser.h"
#include "platform/db/data_control.h"

#include <QFileInfo>

namespace gavelry::reports {

const QString ReportsToolbar::save_filter = QStringLiteral(
    "HTML Files (*.html *.htm);;Excel Files (*.xlsx);;Text Files (*.txt);;Acrobat Files (*.pdf)");

std::optional<ExportType> export_type_of(const QString& path)
{
    // Only the last extension counts, in any case: "Sales.PDF" gives Pdf, and "a.txt.bak" gives
    // nullopt.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportType::Html;
    if (suffix == QLatin1String("xlsx"))
        return ExportType::Excel;
    if (suffix == QLatin1String("txt"))
        return ExportType::Text;
    if (suffix == QLatin1String("pdf"))
        return ExportType::Pdf;
    return std::nullopt;
}

ReportsToolbar::ReportsToolbar(core::AppContext& ctx, ReportRunner& runner, core::FileChooser& files)
    : ctx_(ctx), runner_(runner), files_(files)
{
}

bool ReportsToolbar::request_export()
{
    const std::optional<QString> path =
        files_.save_file({QStringLiteral("Report Save"), save_filter, ctx_.last_dialog_file, QStringLiteral("GYExport")});
    // A cancelled dialog clears any earlier request, so the next run writes no file.
    if (!path) {
        runner_.export_requested = false;
        return false;
    }
    const std::optional<ExportType> type = export_type_of(*path);
    // A name of no known type runs the report and writes nothing.
    runner_.export_requested = type.has_value();
    runner_.export_type = type.value_or(ExportType::Html);
    runner_.export_path = *path;
    return true;
}

void ReportsToolbar::export_written(const QString& path)
{
    ctx_.last_dialog_file = path;
}

bool ReportsToolbar::make_filter()
{
    // With no report over seller, or with no views, the seller list is left as it was.
    if (!runner_.report_records_sql || !ctx_.views)
        return false;
    db::DataControl& seller = ctx_.views->seller();
    seller.set_record_source(QStringLiteral("seller"), runner_.report_records_sql->where, runner_.report_records_sql->order_sql);
    seller.refresh();
    ctx_.views->show_rows_as_read();
    return true;
}

}
