#pragma once

#include "platform/report/display_list.h"
#include "platform/report/paged_report.h"
#include "platform/report/report_exporters.h"
#include "platform/report/report_job.h"
#include "reports/layout_registry.h"
#include "reports/report_catalogue.h"

#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
}

namespace gavelry::reports {

// The file types of the Save dialog, by their position in its list.
enum class ExportType { Html = 1, Excel = 2, Text = 3, Pdf = 4 };

// What the Reports page holds when an entry is chosen.
struct ReportPageInput {
    int node = -1;
    // ctDEdit1_3 and ctDEdit1_4, in the region's short date order.
    QString period_start;
    QString period_end;
    // ctNEdit1_0 .. ctNEdit1_3: left, right, top, bottom, in inches.
    std::array<QString, 4> margins;
    // The report the viewer shows: a Save of that same report leaves it be.
    std::shared_ptr<const report::PagedReport> shown{};
};

struct ReportRunResult {
    // The date frame's visibility; nullopt: unchanged.
    std::optional<bool> date_frame;
    // The pages to show; null when no report was built, or a Save wrote the
    // report shown (the viewer keeps its own, page and count as they were).
    std::shared_ptr<const report::PagedReport> pages;
    // The layout instance the pages were counted with.
    std::shared_ptr<report::Report> layout;
    // The Save the run started, writing `save_path` in the background; null when none.
    std::shared_ptr<report::ReportJob> save{};
    QString save_path{};
};

// select_report: runs the chosen entry of the report list through the catalogue.
class ReportRunner {
public:
    // seller: the data control behind the seller list, whose current row the
    // invoice, statement and label entries read (may be null).
    ReportRunner(core::AppContext& ctx, const LayoutRegistry& layouts, db::DataControl* seller);

    ReportRunResult select_report(const ReportPageInput& input);

    // Set by Save before the run that writes the file.
    bool export_requested = false;
    ExportType export_type = ExportType::Html;
    QString export_path;
    // The rows of the last report over table seller; nullopt when none.
    std::optional<RecordsQuery> report_records_sql;

    // Inches in the region's number form to twips; nullopt when not a number.
    static std::optional<float> read_margin(const QString& text, const QLocale& locale);

    // Tells how a Save ended: the file saved (status bar), cancelled (status
    // bar), or why it failed ("Report Error").
    void tell_saved(const report::JobProgress& p, const QString& path) const;

private:
    // What makes two runs the same report: the entry, its rows, the sheet and the heading's values.
    struct Recipe {
        int node = -1;
        QString sql;
        QVariantList values;
        std::array<float, 4> margins{};
        QDate period_start, period_end;
        QString account;
        QString locale;
        bool operator==(const Recipe&) const = default;
    };

    ReportRunResult run(const ReportPageInput& input, const CatalogueEntry& entry);
    ReportValues values_of_current_row() const;

    core::AppContext& ctx_;
    const LayoutRegistry& layouts_;
    db::DataControl* seller_;
    // The last report handed to the viewer, and how it was made.
    std::weak_ptr<const report::PagedReport> shown_;
    Recipe shown_recipe_;
};

}
