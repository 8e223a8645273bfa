#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace gavelry::db {
class Database;
}

namespace gavelry::lister {

// The site list's entry an account lists on, from its setup row's
// countrylocation: that site where the list holds it, else the list's
// United States. The Lister shows it and the account's new auctions are
// written on it, so both show one currency.
QString account_site_text(const QVariant& countrylocation);

// The site list's entry of the site a seller row is listed on (where the
// program listed it, else eBay's record of it); nothing for a row without
// one the list holds. The Lister shows it for the row, in its currency.
std::optional<QString> row_site_text(const QVariant& listed_siteid, const QVariant& siteid);

// The site number of account_site_text for the account's setup row. Throws DbError.
int account_listing_site(db::Database& db, const QString& userid);

// add_new_auction's row: an unsubmitted listing of this account and site,
// quantity 1, no tax or purchase amount, the duration both pages show it
// with, and the account's listing site and its currency, so the book holds
// what is listed and every page shows one currency; every other field keeps
// the table's default. One INSERT, no other row touched; throws DbError when
// the book refuses it. Returns the new row's rowid.
qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site);

}
