#pragma once

#include "reports/layout_registry.h"

#include <QDate>
#include <functional>

namespace gavelry::reports {

// Registers every report layout by the name the catalogue uses; `today` dates the invoice.
void register_report_layouts(LayoutRegistry& registry, std::function<QDate()> today);

}
