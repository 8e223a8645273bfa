/*
 * Builds the record toolbar's prints and the list print. layout() turns four margin strings into a
 * factory that stamps the locale, margins, account and any adjustment onto each new instance.
 * run() wraps that factory once more to set the query, then hands it to a PagedReport over the
 * main database. Each public print picks a layout name and a query, taken from a catalogue entry
 * or written inline, and returns the result. When a refusal text is given, a query that finds
 * nothing gets an empty result, and the text goes to the status bar.
 */
#include "reports/record_print.h"

#include "core/app_context.h"
#include "core/view_services.h"
#include "platform/db/data_control.h"
#include "platform/report/paginator.h"

#include <stdexcept>

namespace gavelry::reports {

namespace {
// Positions in the catalogue built by report_catalogue: 2 holds the invoice entry and 13 the
// mailing label entry, and both are dereferenced without a null check.
constexpr int invoice_entry = 2;
constexpr int label_entry = 13;
}

RecordPrint::RecordPrint(core::AppContext& ctx, const LayoutRegistry& layouts, db::DataControl& seller)
    : ctx_(ctx), layouts_(layouts), seller_(seller)
{
}

report::PagedReport::Factory RecordPrint::layout(const QString& name, const std::array<QString, 4>& margins,
                                                 std::function<void(report::Report&)> adjust) const
{
    // Margins are read in the order left, right, top, bottom, as the assignments below show; any
    // one that fails to read stops the print before a layout is made.
    std::array<float, 4> twips{};
    for (size_t i = 0; i < twips.size(); ++i) {
        const auto m = ReportRunner::read_margin(margins[i], ctx_.locale);
        if (!m)
            throw std::runtime_error("Invalid page margin");
        twips[i] = *m;
    }
    // Each page shown later is laid out from a fresh instance set up the same way.
    report::PagedReport::Factory make = [factory = layouts_.factory(name), locale = ctx_.locale, twips, account = ctx_.selection.userid,
                                         adjust = std::move(adjust)] {
        // The registry's factory is looked up once, when layout() runs; each call of `make` then
        // starts from a new instance, so adjustments are applied once per instance.
        std::shared_ptr<report::Report> r = factory();
        r->set_locale(locale);
        r->page.left_margin = twips[0];
        r->page.right_margin = twips[1];
        r->page.top_margin = twips[2];
        r->page.bottom_margin = twips[3];
        r->parameters.insert(QStringLiteral("account"), account);
        if (adjust)
            adjust(*r);
        return r;
    };
    // Margins that leave nothing of the sheet between them are no margins either.
    if (!make()->page.leaves_room())
        throw std::runtime_error("Invalid page margin");
    return make;
}

ReportRunResult RecordPrint::run(const report::PagedReport::Factory& layout, const ReportQuery& query) const
{
    // The query is captured by value, so the pages can be laid out again later from the same SQL
    // and bound values.
    report::PagedReport::Factory make = [layout, query] {
        std::shared_ptr<report::Report> r = layout();
        query.set_into(*r);
        return r;
    };
    // The first member stays empty on this path; only the refusing overload returns a
    // default-constructed result.
    auto pages = std::make_shared<const report::PagedReport>(make, ctx_.db_main);
    return {std::nullopt, pages, pages->layout()};
}

ReportRunResult RecordPrint::run(const report::PagedReport::Factory& layout, const ReportQuery& query, const QString& no_rows_refusal) const
{
    // An empty page would say nothing; the status bar says why there is none.
    if (!finds_rows(ctx_.db_main, query)) {
        ctx_.status_bar.show_status(no_rows_refusal);
        return {};
    }
    return run(layout, query);
}

ReportRunResult RecordPrint::run(const report::PagedReport::Factory& layout, const CatalogueEntry& entry, const ReportValues& values) const
{
    // Entries with an empty refusal text, such as the period sales reports, print even when their
    // query finds no row.
    const ReportQuery query = entry.query(values, ctx_.db_main);
    return entry.no_rows_refusal.isEmpty() ? run(layout, query) : run(layout, query, entry.no_rows_refusal);
}

ReportRunResult RecordPrint::mailing_label(const std::array<QString, 4>& margins, const QString& email)
{
    ReportValues values;
    values.buyer_email = email;
    // Entry 13's query binds buyer_email, so the other values can stay at their defaults.
    return run(layout(QStringLiteral("maillabelreport"), margins), *catalogue_entry(label_entry), values);
}

ReportRunResult RecordPrint::envelope(const std::array<QString, 4>& margins, const QString& item)
{
    auto r = layout(QStringLiteral("envelopereport"), margins);
    // Trans_comp = 0 keeps only Bidder rows whose transaction is still open, and DISTINCT folds
    // repeated name-and-address pairs into one envelope.
    return run(r, {QStringLiteral("SELECT DISTINCT Bidder.Name, Bidder.Address FROM Bidder WHERE Bidder.Item = ? AND Bidder.Trans_comp = 0"),
                   {item}},
               QStringLiteral("No envelope printed: this item has no purchase still in progress"));
}

ReportRunResult RecordPrint::invoice(const std::array<QString, 4>& margins)
{
    // The lambda captures the entry by reference; this is sound because catalogue_entry points
    // into a function-local static vector that lives for the rest of the program.
    const CatalogueEntry& entry = *catalogue_entry(invoice_entry);
    auto r = layout(entry.layout, margins, [&entry](report::Report& inv) {
        for (const Adjustment& a : entry.adjustments)
            a.apply(inv);
    });
    ReportValues values;
    // The same date is used both for the stamp written below and for the invoice query's "stamped
    // today" test, so the two cannot disagree across midnight.
    values.today = ctx_.clock.now().date();
    if (seller_.has_current()) {
        // With the row's other pending edits, as a save of the bound boxes would.
        seller_.set_value(QStringLiteral("Status_date"), values.today.toString(Qt::ISODate));
        seller_.save();
        if (ctx_.views)
            ctx_.views->current_row_written(core::ViewTable::seller);
        // Read after the save, so the address is the one just written with the row's pending
        // edits.
        values.buyer_email = seller_.value(QStringLiteral("Email")).toString();
    }
    return run(r, entry, values);
}

ReportRunResult RecordPrint::list_print(const std::array<QString, 4>& margins, bool seller_view, const db::DataControl& view)
{
    auto r = layout(seller_view ? QStringLiteral("sale2datesfull") : QStringLiteral("purch2datesfull"), margins, [](report::Report& list) {
        list.page.orientation = report::Orientation::Landscape;
        list.control(QStringLiteral("lblReportTitle")).text = QStringLiteral("Current Auction List");
        list.control(QStringLiteral("Label16")).text = QStringLiteral("Items Listed");
        for (const char* name : {"Label14", "date1", "Label15", "date2"})
            list.control(QString::fromLatin1(name)).visible = false;
    });
    // An empty condition becomes the always-true "1", so the query built below still has something
    // to put after WHERE.
    db::SqlCondition where = view.where();
    if (where.empty())
        where.sql = QStringLiteral("1");
    // The grid's order, rowid breaking ties as it does; a page far in is
    // taken up by its keys.
    QString order = db::order_with_tie_break(view.order_sql());
    // Keeps only what follows the first BY, because the order is passed on as a bare list. E.g.
    // "ORDER BY Name, rowid" gives "Name, rowid".
    order = order.mid(order.indexOf(QLatin1String("BY"), 0, Qt::CaseInsensitive) + 2).trimmed();
    // The seller grid prints rows as the profit reports read them, without the join, so the grid's
    // unqualified condition still applies to the seller table.
    if (seller_view)
        return run(r, seller_rows_as_sold(ctx_.db_main, where, order));
    // The other grid prints every column of its table, with the table name quoted.
    return run(r, report_query(keyed_query(QStringLiteral("*"), QStringLiteral("\"%1\"").arg(view.table()), where, order, view.table())));
}

}
