#pragma once

#include <QString>

namespace gavelry::db {
class Database;
}

namespace gavelry::lister {

// add_new_auction's row: an unsubmitted listing of this account and site,
// quantity 1, no tax or purchase amount, and the duration both pages show
// it with, so the book holds what is listed; every other field keeps the
// table's default. One INSERT, no other row touched; throws DbError when
// the book refuses it. Returns the new row's rowid.
qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site);

}
