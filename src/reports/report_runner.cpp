#include "reports/report_runner.h"

#include <QDir>
#include <QFileInfo>

#include "core/app_context.h"
#include "core/short_dates.h"
#include "core/typed_numbers.h"
#include "platform/cause/cause_words.h"
#include "platform/db/data_control.h"
#include "platform/db/db_error.h"
#include "platform/report/page_painter.h"
#include "platform/report/paged_report.h"
#include "platform/report/paginator.h"
#include "platform/report/report_exporters.h"

#include <cmath>
#include <exception>

namespace gavelry::reports {

namespace {
const QString no_bids = QStringLiteral("No Bids");

// A fresh layout on the entry's sheet: its locale, orientation and the margins typed (in twips).
std::shared_ptr<report::Report> sheet_of(const LayoutFactory& factory, const CatalogueEntry& entry, const QLocale& locale,
                                         const std::array<float, 4>& margins)
{
    std::shared_ptr<report::Report> sheet = factory();
    sheet->set_locale(locale);
    if (entry.landscape)
        sheet->page.orientation = report::Orientation::Landscape;
    sheet->page.left_margin = margins[0];
    sheet->page.right_margin = margins[1];
    sheet->page.top_margin = margins[2];
    sheet->page.bottom_margin = margins[3];
    return sheet;
}
}

ReportRunner::ReportRunner(core::AppContext& ctx, const LayoutRegistry& layouts, db::DataControl* seller)
    : ctx_(ctx), layouts_(layouts), seller_(seller)
{
}

std::optional<float> ReportRunner::read_margin(const QString& text, const QLocale& locale)
{
    // A margin is a measure: a currency's sign makes it no number.
    const auto inches = core::typed_number(text, locale);
    if (!inches)
        return std::nullopt;
    const float twips = float(inches->to_double() * report::twips_per_inch);
    if (!std::isfinite(twips))
        return std::nullopt;
    return twips;
}

ReportValues ReportRunner::values_of_current_row() const
{
    ReportValues v;
    v.account = ctx_.selection.userid;
    v.today = ctx_.clock.now().date();
    if (seller_ && seller_->has_current()) {
        v.seller_id = seller_->value(QStringLiteral("Id")).toString();
        v.buyer_email = seller_->value(QStringLiteral("Email")).toString();
        v.title = seller_->value(QStringLiteral("Title")).toString();
        v.item = seller_->value(QStringLiteral("item")).toString();
    }
    return v;
}

ReportRunResult ReportRunner::select_report(const ReportPageInput& input)
{
    ReportRunResult result;
    const CatalogueEntry* entry = catalogue_entry(input.node);
    if (entry)
        result.date_frame = entry->date_frame;
    if (entry && !entry->layout.isEmpty()) {
        std::optional<QString> failure;
        try {
            const ReportRunResult built = run(input, *entry);
            result.pages = built.pages;
            result.layout = built.layout;
            result.save = built.save;
            result.save_path = built.save_path;
        } catch (const db::DbError& e) {
            failure = cause::under(QStringLiteral("The report could not be made."), e.message());
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        if (failure)
            ctx_.prompter.critical(*failure, QStringLiteral("Report Error"));
    } else if (entry && !entry->status_text.isEmpty()) {
        ctx_.status_bar.show_status(entry->status_text);
    }
    // A Save that ended without a file drops its request too, so no later
    // click writes a file nobody chose.
    export_requested = false;
    return result;
}

ReportRunResult ReportRunner::run(const ReportPageInput& input, const CatalogueEntry& entry)
{
    ReportValues values = values_of_current_row();
    if (!entry.no_bids_refusal.isEmpty() && values.seller_id == no_bids) {
        ctx_.status_bar.show_status(entry.no_bids_refusal);
        return {};
    }
    if (entry.uses_period) {
        // In the form the page proposes them.
        const auto start = core::read_short_date(input.period_start, ctx_.locale);
        const auto end = core::read_short_date(input.period_end, ctx_.locale);
        if (!start || !end) {
            ctx_.status_bar.show_status(QStringLiteral("Invalid date"));
            return {};
        }
        values.period_start = *start;
        values.period_end = *end;
    }
    std::array<float, 4> margins{};
    for (size_t i = 0; i < margins.size(); ++i) {
        const auto m = read_margin(input.margins[i], ctx_.locale);
        if (!m) {
            ctx_.status_bar.show_status(QStringLiteral("Invalid page margin"));
            return {};
        }
        margins[i] = *m;
    }
    const LayoutFactory layout_factory = layouts_.factory(entry.layout);
    // Margins that leave nothing of the entry's sheet between them are no margins either.
    if (!sheet_of(layout_factory, entry, ctx_.locale, margins)->page.leaves_room()) {
        ctx_.status_bar.show_status(QStringLiteral("Invalid page margin"));
        return {};
    }

    // The invoice lists the rows stamped today, so the stamp reaches the book first.
    if (entry.stamps_status_date && seller_ && seller_->has_current()) {
        // With the row's other pending edits, as a save of the bound boxes would.
        seller_->set_value(QStringLiteral("Status_date"), values.today.toString(Qt::ISODate));
        seller_->save();
        if (ctx_.views)
            ctx_.views->current_row_written(core::ViewTable::seller);
    }

    if (entry.pinned_rows)
        values.pinned_rows = entry.pinned_rows(values, ctx_.db_main);
    const ReportQuery query = entry.query(values, ctx_.db_main);
    if (!entry.no_rows_refusal.isEmpty() && !finds_rows(ctx_.db_main, query)) {
        ctx_.status_bar.show_status(entry.no_rows_refusal);
        return {};
    }
    // Every page shown later is laid out from a fresh instance set up the same way.
    report::PagedReport::Factory make = [layout_factory, &entry, locale = ctx_.locale, margins, account = values.account, query,
                                         period = std::pair(values.period_start, values.period_end)] {
        std::shared_ptr<report::Report> layout = sheet_of(layout_factory, entry, locale, margins);
        // The sales and purchase page headers print the dates the query used.
        layout->parameters.insert(QStringLiteral("period_start"), period.first);
        layout->parameters.insert(QStringLiteral("period_end"), period.second);
        layout->parameters.insert(QStringLiteral("account"), account);
        for (const Adjustment& a : entry.adjustments)
            a.apply(*layout);
        query.set_into(*layout);
        return layout;
    };
    ctx_.status_bar.show_status(entry.status_text);

    const Recipe recipe{input.node, query.sql, query.values, margins, values.period_start, values.period_end, values.account,
                        ctx_.locale.name()};
    // Saving the report on screen: the viewer keeps its pages, the page shown and the count.
    const bool keep_shown = export_requested && input.shown && input.shown == shown_.lock() && recipe == shown_recipe_;

    ReportRunResult result{entry.date_frame, nullptr, nullptr};
    if (export_requested) {
        // Written on a thread and connection of its own, beside the viewer's
        // count; a folder that takes no file refuses at once.
        const report::SaveFormat format = export_type == ExportType::Pdf     ? report::SaveFormat::Pdf
                                          : export_type == ExportType::Excel ? report::SaveFormat::Spreadsheet
                                          : export_type == ExportType::Text  ? report::SaveFormat::Text
                                                                             : report::SaveFormat::Html;
        result.save = report::start_save(format, make, ctx_.db_main, export_path);
        result.save_path = export_path;
    }
    if (!keep_shown) {
        result.layout = make();
        if (QFileInfo(ctx_.db_main.path()).isFile())
            // For the viewer: counted on a thread of its own, so the window answers meanwhile.
            result.pages = std::make_shared<const report::PagedReport>(make, ctx_.db_main, report::PagedReport::InBackground(), result.layout);
        else
            result.pages = std::make_shared<const report::PagedReport>(make, ctx_.db_main, result.layout);
        shown_ = result.pages;
        shown_recipe_ = recipe;
    }
    if (entry.records == RecordsRule::Set)
        report_records_sql = entry.records_query(values);
    else if (entry.records == RecordsRule::Cleared)
        report_records_sql.reset();
    return result;
}

void ReportRunner::tell_saved(const report::JobProgress& p, const QString& path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!p.error.isEmpty()) {
        ctx_.prompter.critical(p.error, QStringLiteral("Report Error"));
        return;
    }
    if (!p.complete) {
        ctx_.status_bar.show_status(QStringLiteral("Save cancelled: nothing was written to ") + shown);
        return;
    }
    QString said = QStringLiteral("Report saved to ") + shown;
    if (p.cut_texts > 0)
        said += QStringLiteral(" (%1 text(s) cut at 32,767 characters, the most a spreadsheet cell holds)").arg(p.cut_texts);
    ctx_.status_bar.show_status(said);
}

}
