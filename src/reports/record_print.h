#pragma once

#include "reports/layout_registry.h"
#include "reports/report_runner.h"

#include <QString>
#include <array>
#include <functional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DataControl;
}

namespace gavelry::reports {

// The record toolbar's prints and the list print: each builds its layout with
// the margins of the Reports page and its own bound query, and returns the
// pages for the viewer. A margin that is not a number or a query the book
// refuses throws std::runtime_error with the reason.
class RecordPrint {
public:
    RecordPrint(core::AppContext& ctx, const LayoutRegistry& layouts, db::DataControl& seller);

    // The buyer's open sales, by the e-mail address as the box shows it.
    ReportRunResult mailing_label(const std::array<QString, 4>& margins, const QString& email);
    // One envelope per distinct name and address of the item's open Bidder rows;
    // none, and the status bar says why, when it has none.
    ReportRunResult envelope(const std::array<QString, 4>& margins, const QString& item);
    // Stamps today on the current seller row (with its pending edits), then the
    // buyer's invoice of everything stamped today.
    ReportRunResult invoice(const std::array<QString, 4>& margins);
    // The rows of the list on screen, in its order, as a plain list.
    ReportRunResult list_print(const std::array<QString, 4>& margins, bool seller_view, const db::DataControl& view);

private:
    // Makes instances of the layout with the margins (checked now) and `adjust` applied.
    report::PagedReport::Factory layout(const QString& name, const std::array<QString, 4>& margins,
                                        std::function<void(report::Report&)> adjust = {}) const;
    ReportRunResult run(const report::PagedReport::Factory& layout, const ReportQuery& query) const;
    // The query, refused with the reason when it finds no row.
    ReportRunResult run(const report::PagedReport::Factory& layout, const ReportQuery& query, const QString& no_rows_refusal) const;
    // The entry's query, refused with its reason when it finds no row.
    ReportRunResult run(const report::PagedReport::Factory& layout, const CatalogueEntry& entry, const ReportValues& values) const;

    core::AppContext& ctx_;
    const LayoutRegistry& layouts_;
    db::DataControl& seller_;
};

}
