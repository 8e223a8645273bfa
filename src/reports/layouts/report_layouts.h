#pragma once

#include "reports/layout_registry.h"

#include <QDateTime>
#include <functional>

namespace gavelry::reports {

// Registers every report layout by the name the catalogue uses; `now` is the clock of the dated layouts.
void register_report_layouts(LayoutRegistry& registry, std::function<QDateTime()> now);

}
