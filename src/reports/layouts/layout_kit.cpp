#include "reports/layouts/layout_kit.h"

#include "platform/report/value_format.h"
#include "reports/report_catalogue.h"

#include <QDate>

namespace gavelry::reports::kit {

void open_box(report::Section& s, const QString& name, report::Twips x1, report::Twips y1, report::Twips x2, report::Twips y2)
{
    s.add(line(name + QStringLiteral("Top"), x1, y1, x2, y1));
    s.add(line(name + QStringLiteral("Left"), x1, y1, x1, y2));
    s.add(line(name + QStringLiteral("Right"), x2, y1, x2, y2));
}

bool kept_for_fees(const db::Record& row)
{
    const QString mark = listing_of_sales_field();
    return row.has_field(mark) && is_yes(row.value(mark));
}

void mark_zero(report::Control& c)
{
    const auto m = report::as_money(c.value);
    const bool zero = m ? m->is_zero() : (c.value.isValid() && !c.value.isNull() && c.value.toDouble() == 0);
    c.fore_color = zero ? QColor(Qt::red) : QColor(Qt::black);
}

void set_average(report::Control& target, const report::Control& sum, const report::Control& count)
{
    const qint64 n = count.value.toLongLong();
    if (n == 0) {
        target.set_text(QStringLiteral("N/A"));
        return;
    }
    // Rounded once, to the cent the currency form shows.
    const core::Money total = report::as_money(sum.value).value_or(core::Money());
    target.set_value(report::money_value(report::shown_quotient(total, n)));
}

}

namespace gavelry::reports::kit {

void format_period(report::Report& rep)
{
    // The dates the query used, in the user's short-date form; no period, no dates.
    // A date value prints as the regional short date and saves as a date.
    auto date = [&rep](const char* name) {
        const QDate d = rep.parameters.value(QString::fromLatin1(name)).toDate();
        return d.isValid() ? QVariant(d) : QVariant();
    };
    rep.control(QStringLiteral("date1")).set_value(date("period_start"));
    rep.control(QStringLiteral("date2")).set_value(date("period_end"));
    // The account the report is for, also on a page whose rows say nothing of it.
    const QString account = rep.parameters.value(QStringLiteral("account")).toString();
    if (report::Control* user = rep.find_control(QStringLiteral("txtSeller_username")); user && !account.isEmpty())
        user->set_text(account);
}

void show_quantity_bought(report::Report& rep)
{
    const QString listed = QStringLiteral("Quantity"), sold = QStringLiteral("quantity_sold"), sale = QStringLiteral("transactionid");
    const db::Record& row = rep.row();
    if (!row.has_field(listed) || !row.has_field(sold))
        return;
    const bool sale_row = row.has_field(sale) && !row.value(sale).isNull() && row.value(sale).toLongLong() != 0;
    const QVariant& bought = row.value(sold);
    if (bought.isNull() || (!sale_row && !row.value(listed).isNull()))
        return;
    db::Record shown = row;
    shown.set_value(listed, bought);
    rep.set_row(shown);
}

}
