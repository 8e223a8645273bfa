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

// What the housekeeping commands ask of the main window. Either may be left
// empty: a window without tabs changes no page, and without a site list the
// view is applied again through the refresh family.
struct HousekeepingHooks {
    // SSTab1 shows this page; showing another page runs its refresh.
    std::function<void(int)> select_page;
    // The site list's click handling: the status view is applied again.
    std::function<void()> site_lst_click;
};

// A write the book refused: a critical box with the database's own reason.
// The command's transaction has already been rolled back.
void report_book_failure(core::AppContext& ctx, const QString& what, const QString& title, const db::DbError& e);

}
