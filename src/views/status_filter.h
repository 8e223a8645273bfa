#pragma once

#include "views/view_table.h"
#include "platform/db/sql_condition.h"

#include <QStringList>
#include <optional>

namespace gavelry::views {

inline constexpr QLatin1String all_auctions{"All Auctions"};
inline constexpr QLatin1String watching{"Watching"};

// The entries of the status list for a layout, in list order.
QStringList status_entries(ViewTable layout);

// The status view's condition for one account and site, or nullopt when the
// layout offers no such entry (the view then keeps its condition).
std::optional<db::SqlCondition> status_condition(ViewTable layout, const QString& status, const QString& userid,
                                                 const QString& site);

}
