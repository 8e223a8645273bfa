#pragma once

#include "platform/report/report_layout.h"

#include <memory>

namespace gavelry::reports {

// The 100 sales with the highest final price, ranked per run of one title, with group totals.
std::unique_ptr<report::Report> make_profit100();
// The 100 titles with the highest total of final prices, one line per title.
std::unique_ptr<report::Report> make_profit100combined();

}
