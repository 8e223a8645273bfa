#pragma once

#include <QString>
#include <functional>

namespace gavelry::core {
class AppContext;
}
namespace gavelry::db {
class DbError;
}

namespace gavelry::views {

// What the housekeeping commands ask of the main window; may be left
// empty: a window without tabs changes no page.
struct HousekeepingHooks {
    // SSTab1 shows this page; showing another page runs its refresh.
    std::function<void(int)> select_page;
};

// A write the book refused: a critical box with the database's own reason.
// The command's transaction has already been rolled back.
void report_book_failure(core::AppContext& ctx, const QString& what, const QString& title, const db::DbError& e);

}
