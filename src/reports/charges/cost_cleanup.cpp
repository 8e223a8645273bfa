#include "reports/charges/cost_cleanup.h"

#include "core/app_context.h"
#include "platform/cause/cause_words.h"
#include "platform/db/db_error.h"

#include <array>

namespace gavelry::charges {

namespace {

// Cleared in this order; the first five counts are reported.
constexpr std::array<const char*, 11> no_bid_cost_fields = {
    "cost",           "actual_ship_cost", "ship_cost",        "actual_insure_cost", "actual_other_cost", "actual_price_tax",
    "actual_ship_tax", "actual_insure_tax", "actual_other_tax", "actual_total_tax",   "total_purchase"};

void report_failure(core::AppContext& ctx, const db::DbError& e)
{
    ctx.prompter.critical(cause::under(QStringLiteral("The costs could not be updated."), e.message()), QStringLiteral("Advanced Update"));
}

}

void CostCleanup::update_ship_cost_mnu_1_Click()
{
    qint64 n = 0;
    try {
        db::Transaction tx(ctx_.db_main);
        const QString sql = QStringLiteral("UPDATE seller SET actual_ship_cost = ship_cost "
                                           "WHERE username = ? AND ship_cost > 0 AND actual_ship_cost %1");
        n = ctx_.db_main.execute(sql.arg(QStringLiteral("= 0")), {ctx_.selection.userid});
        n += ctx_.db_main.execute(sql.arg(QStringLiteral("IS NULL")), {ctx_.selection.userid});
        tx.commit();
    } catch (const db::DbError& e) {
        report_failure(ctx_, e);
        return;
    }
    ctx_.status_bar.show_status(QString::number(n) + QStringLiteral(" Shipping Costs Updated "));
}

void CostCleanup::update_ship_cost_mnu_Click()
{
    std::array<qint64, no_bid_cost_fields.size()> counts{};
    try {
        db::Transaction tx(ctx_.db_main);
        for (std::size_t i = 0; i < no_bid_cost_fields.size(); ++i) {
            // Field names come from the fixed list above, never from outside.
            const QString sql = QStringLiteral("UPDATE seller SET %1 = 0 WHERE username = ? AND Trans_comp = 1 "
                                               "AND Id = ? AND %1 > 0")
                                    .arg(QLatin1String(no_bid_cost_fields[i]));
            counts[i] = ctx_.db_main.execute(sql, {ctx_.selection.userid, QStringLiteral("No Bids")});
        }
        tx.commit();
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
