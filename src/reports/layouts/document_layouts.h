#pragma once

#include "platform/report/report_layout.h"

#include <QDate>
#include <memory>

namespace gavelry::reports {

// A buyer's invoice: paid and unpaid items in groups with their totals, dated `today`.
std::unique_ptr<report::Report> make_invoice(const QDate& today);
// A shipping label: sender and recipient in large type, then the items with a paid mark.
std::unique_ptr<report::Report> make_maillabelreport();
// An envelope: the name and address of each row.
std::unique_ptr<report::Report> make_envelopereport();

}
