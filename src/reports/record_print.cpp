#include "reports/record_print.h"

#include "core/app_context.h"
#include "core/view_services.h"
#include "platform/db/data_control.h"
#include "platform/report/paginator.h"

#include <stdexcept>

namespace gavelry::reports {

namespace {
constexpr int invoice_entry = 2;
constexpr int label_entry = 13;
}

RecordPrint::RecordPrint(core::AppContext& ctx, const LayoutRegistry& layouts, db::DataControl& seller)
    : ctx_(ctx), layouts_(layouts), seller_(seller)
{
}

std::shared_ptr<report::Report> RecordPrint::layout(const QString& name, const std::array<QString, 4>& margins) const
{
    std::array<float, 4> twips{};
    for (size_t i = 0; i < twips.size(); ++i) {
        const auto m = ReportRunner::read_margin(margins[i], ctx_.locale);
        if (!m)
            throw std::runtime_error("Invalid page margin");
        twips[i] = *m;
    }
    std::shared_ptr<report::Report> r = layouts_.create(name);
    r->locale = ctx_.locale;
    r->page.left_margin = twips[0];
    r->page.right_margin = twips[1];
    r->page.top_margin = twips[2];
    r->page.bottom_margin = twips[3];
    r->parameters.insert(QStringLiteral("account"), ctx_.selection.userid);
    return r;
}

ReportRunResult RecordPrint::run(std::shared_ptr<report::Report> layout, const ReportQuery& query) const
{
    layout->query_sql = query.sql;
    layout->query_values = query.values;
    auto pages = std::make_shared<const report::DisplayList>(report::Paginator::run(*layout, ctx_.db_main));
    return {std::nullopt, pages, layout};
}

ReportRunResult RecordPrint::mailing_label(const std::array<QString, 4>& margins, const QString& email)
{
    ReportValues values;
    values.buyer_email = email;
    return run(layout(QStringLiteral("maillabelreport"), margins), catalogue_entry(label_entry)->query(values, ctx_.db_main));
}

ReportRunResult RecordPrint::envelope(const std::array<QString, 4>& margins, const QString& item)
{
    auto r = layout(QStringLiteral("envelopereport"), margins);
    r->page.paper = report::PaperSize::EnvelopeDL;
    return run(r, {QStringLiteral("SELECT DISTINCT Bidder.Name, Bidder.Address FROM Bidder WHERE Bidder.Item = ? AND Bidder.Trans_comp = 0"),
                   {item}});
}

ReportRunResult RecordPrint::invoice(const std::array<QString, 4>& margins)
{
    const CatalogueEntry& entry = *catalogue_entry(invoice_entry);
    auto r = layout(entry.layout, margins);
    ReportValues values;
    values.today = ctx_.clock.now().date();
    if (seller_.has_current()) {
        // With the row's other pending edits, as a save of the bound boxes would.
        seller_.set_value(QStringLiteral("Status_date"), values.today.toString(Qt::ISODate));
        seller_.save();
        if (ctx_.views)
            ctx_.views->current_row_written(core::ViewTable::seller);
        values.buyer_email = seller_.value(QStringLiteral("Email")).toString();
    }
    for (const Adjustment& a : entry.adjustments)
        a.apply(*r);
    return run(r, entry.query(values, ctx_.db_main));
}

ReportRunResult RecordPrint::list_print(const std::array<QString, 4>& margins, bool seller_view, const db::DataControl& view)
{
    auto r = layout(seller_view ? QStringLiteral("sale2datesfull") : QStringLiteral("purch2datesfull"), margins);
    r->page.orientation = report::Orientation::Landscape;
    r->control(QStringLiteral("lblReportTitle")).text = QStringLiteral("Current Auction List");
    r->control(QStringLiteral("Label16")).text = QStringLiteral("Items Listed");
    for (const char* name : {"Label14", "date1", "Label15", "date2"})
        r->control(QString::fromLatin1(name)).visible = false;
    QString sql = QStringLiteral("SELECT * FROM \"%1\"").arg(view.table());
    if (!view.where().empty())
        sql += QStringLiteral(" WHERE ") + view.where().sql;
    // The grid's order, rowid breaking ties as it does.
    const QString order = view.order_sql().trimmed();
    sql += order.isEmpty() ? QStringLiteral(" ORDER BY rowid") : QLatin1Char(' ') + order + QStringLiteral(", rowid");
    return run(r, {sql, view.where().values});
}

}
