#pragma once

#include <QString>
#include <QVariant>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DbError;
}

namespace gavelry::views {

// The item location belongs to the account, not to an auction: the auction
// details page shows the current account's setup.Location beside every row,
// and a change there goes to that account's row. Database errors propagate.
QVariant account_location(core::AppContext& ctx);
void set_account_location(core::AppContext& ctx, const QVariant& location);

// What the status bar says when a location left in its box (no command)
// could not be stored: why, and whether the next command stores it.
QString location_not_saved_yet(core::AppContext& ctx, const db::DbError& e);

}
