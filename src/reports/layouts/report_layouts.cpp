#include "reports/layouts/report_layouts.h"

#include "reports/layouts/document_layouts.h"
#include "reports/layouts/sales_layouts.h"
#include "reports/layouts/top100_layouts.h"

namespace gavelry::reports {

void register_report_layouts(LayoutRegistry& registry, std::function<QDate()> today)
{
    registry.add(QStringLiteral("sale2datesfull"), &make_sale2datesfull);
    registry.add(QStringLiteral("invoice"), [today] { return make_invoice(today()); });
    registry.add(QStringLiteral("maillabelreport"), &make_maillabelreport);
    registry.add(QStringLiteral("envelopereport"), &make_envelopereport);
    registry.add(QStringLiteral("profit100"), &make_profit100);
    registry.add(QStringLiteral("profit100combined"), &make_profit100combined);
}

}
