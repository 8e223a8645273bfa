#pragma once

#include "platform/report/report_layout.h"

#include <memory>

namespace gavelry::reports {

// One line per sale with costs, fees, buyer amounts and profit, and grand totals.
std::unique_ptr<report::Report> make_sale2datesfull();
// The details of one auction: a block per row of its item, with fee groups and profit.
std::unique_ptr<report::Report> make_auction_detail();

}
