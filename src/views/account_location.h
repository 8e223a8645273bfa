#pragma once

#include <QVariant>

namespace gavelry::core {
class AppContext;
}

namespace gavelry::views {

// The item location belongs to the account, not to an auction: the auction
// details page shows the current account's setup.Location beside every row,
// and a change there goes to that account's row. Database errors propagate.
QVariant account_location(core::AppContext& ctx);
void set_account_location(core::AppContext& ctx, const QVariant& location);

}
