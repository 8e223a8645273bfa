#include "reports/charges/cost_cleanup.h"

#include "core/app_context.h"
#include "core/long_work.h"
#include "platform/cause/cause_words.h"
#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/record.h"

#include <QStringList>
#include <array>

namespace gavelry::charges {

namespace {

// Cleared in this order; the first five counts are reported.
constexpr std::array<const char*, 11> no_bid_cost_fields = {
    "cost",           "actual_ship_cost", "ship_cost",        "actual_insure_cost", "actual_other_cost", "actual_price_tax",
    "actual_ship_tax", "actual_insure_tax", "actual_other_tax", "actual_total_tax",   "total_purchase"};
constexpr std::size_t reported_counts = 5;

QString title()
{
    return QStringLiteral("Advanced Update");
}

// Each field is named from the fixed list above, never from outside.
QString each_field(const QString& pattern, const QString& joint)
{
    QStringList parts;
    for (const char* field : no_bid_cost_fields)
        parts << pattern.arg(QLatin1String(field));
    return parts.join(joint);
}

constexpr QLatin1String no_bid_rows("username = ? AND Trans_comp = 1 AND Id = ?");

void report_failure(core::AppContext& ctx, const db::DbError& e)
{
    ctx.prompter.critical(cause::under(QStringLiteral("The costs could not be updated."), e.message()), title());
}

// The book's write runs beside the window, which paints and drops what is
// clicked meanwhile: on a large book a pass over the account takes seconds.
void beside_window(core::AppContext& ctx, const std::function<void(db::Database&)>& write)
{
    core::run_long_work(ctx.prompter, ctx.db_main, title(), QStringLiteral("Updating the costs..."),
                        [&write](db::Database& own, db::WorkCount&) {
                            db::Transaction tx(own);
                            write(own);
                            tx.commit();
                        });
    if (ctx.views)
        ctx.views->show_book_written_beside();
}

qint64 copy_charged_shipping(db::Database& book, const QString& userid)
{
    // One pass: a row whose actual cost is 0 or empty is filled; none
    // filled here is either after it.
    return book.execute(QStringLiteral("UPDATE seller SET actual_ship_cost = ship_cost WHERE username = ? AND ship_cost > 0 "
                                       "AND (actual_ship_cost = 0 OR actual_ship_cost IS NULL)"),
                        {userid});
}

std::array<qint64, reported_counts> remove_no_bid_costs(db::Database& book, const QString& userid)
{
    const QVariantList where{userid, QStringLiteral("No Bids")};
    // Inside the caller's write transaction, so the counts are of the rows
    // the update then changes: one pass counts, one clears every field.
    const db::Record counted =
        book.rows(QStringLiteral("SELECT ") + each_field(QStringLiteral("count(CASE WHEN %1 > 0 THEN 1 END)"), QStringLiteral(", "))
                      + QStringLiteral(" FROM seller WHERE ") + no_bid_rows,
                  where)
            .front();
    book.execute(QStringLiteral("UPDATE seller SET ") + each_field(QStringLiteral("%1 = CASE WHEN %1 > 0 THEN 0 ELSE %1 END"), QStringLiteral(", "))
                     + QStringLiteral(" WHERE ") + no_bid_rows + QStringLiteral(" AND (")
                     + each_field(QStringLiteral("%1 > 0"), QStringLiteral(" OR ")) + QLatin1Char(')'),
                 where);
    std::array<qint64, reported_counts> counts{};
    for (std::size_t i = 0; i < reported_counts; ++i)
        counts[i] = counted.value_at(int(i)).toLongLong();
    return counts;
}

}

void CostCleanup::update_ship_cost_mnu_1_Click()
{
    qint64 n = 0;
    try {
        const QString userid = ctx_.selection.userid;
        beside_window(ctx_, [&](db::Database& own) { n = copy_charged_shipping(own, userid); });
    } catch (const db::DbError& e) {
        report_failure(ctx_, e);
        return;
    }
    ctx_.status_bar.show_status(QString::number(n) + QStringLiteral(" Shipping Costs Updated "));
}

void CostCleanup::update_ship_cost_mnu_Click()
{
    std::array<qint64, reported_counts> counts{};
    try {
        const QString userid = ctx_.selection.userid;
        beside_window(ctx_, [&](db::Database& own) { counts = remove_no_bid_costs(own, userid); });
    } catch (const db::DbError& e) {
        report_failure(ctx_, e);
        return;
    }
    const auto n = [&](int i) { return QString::number(counts[i]); };
    ctx_.status_bar.show_status(n(0) + QStringLiteral(" Cost Prices Removed, ") + n(1) + QStringLiteral(" Actual Shipping Costs Removed, ")
                                + n(3) + QStringLiteral(" Insurance Cost Removed, ") + n(4) + QStringLiteral(" Other Cost Removed, ")
                                + n(2) + QStringLiteral(" Charged Shipping Costs Removed."));
}

}
