#include "reports/layouts/report_layouts.h"

#include "reports/layouts/document_layouts.h"
#include "reports/layouts/letter_print.h"
#include "reports/layouts/list_layouts.h"
#include "reports/layouts/sales_layouts.h"
#include "reports/layouts/top100_layouts.h"

namespace gavelry::reports {

void register_report_layouts(LayoutRegistry& registry, std::function<QDateTime()> now)
{
    registry.add(QStringLiteral("sale2datesfull"), &make_sale2datesfull);
    registry.add(QStringLiteral("auction_detail"), &make_auction_detail);
    registry.add(QStringLiteral("invoice"), [now] { return make_invoice(now().date()); });
    registry.add(QStringLiteral("maillabelreport"), &make_maillabelreport);
    registry.add(QStringLiteral("envelopereport"), &make_envelopereport);
    registry.add(QStringLiteral("profit100"), &make_profit100);
    registry.add(QStringLiteral("profit100combined"), &make_profit100combined);
    registry.add(QStringLiteral("contactsummary_1"), [now] { return make_contactsummary(false, now()); });
    registry.add(QStringLiteral("contactsummary_2"), [now] { return make_contactsummary(true, now()); });
    registry.add(QStringLiteral("days_ended"), [now] { return make_days_list(DaysList::DaysEnded, now()); });
    registry.add(QStringLiteral("feedback"), [now] { return make_days_list(DaysList::Feedback, now()); });
    registry.add(QStringLiteral("feedback_bidder"), [now] { return make_days_list(DaysList::FeedbackBidder, now()); });
    registry.add(QStringLiteral("purch2datesfull"), [] { return make_purchases(false); });
    registry.add(QStringLiteral("purch2datessum"), [] { return make_purchases(true); });
    registry.add(QStringLiteral("emailreport"), &make_emailreport);
}

}
