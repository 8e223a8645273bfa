/*
 * Turns the site numbers that setup and seller rows keep into the site list's text, and writes a
 * new listing row on the account's own site. listed_site_text is the one parser; account_site_text
 * falls back to the list's start text, and account_listing_site turns that text back into a number
 * for insert_new_listing.
 */
#include "lister/preferences/new_listing.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "ebayapi/code_tables.h"
#include "lister/preferences/code_tables.h"
#include "platform/db/database.h"

#include <cmath>

namespace gavelry::lister {

namespace {

std::optional<QString> listed_site_text(const QVariant& site)
{
    bool number = false;
    // A Null site skips the conversion, so number stays false and the site reads as none; a text
    // such as " 3 " trims and converts to 3.
    const double id = site.isNull() ? 0 : site.toString().trimmed().toDouble(&number);
    // Only a whole number smaller than 1e9 goes on, so the cast to qint64 keeps its value: "3.5"
    // or "abc" gives nothing.
    const bool whole = number && std::abs(id) < 1e9 && id == std::trunc(id);
    return whole ? site_text(qint64(id)) : std::nullopt;
}

}

QString account_site_text(const QVariant& countrylocation)
{
    return listed_site_text(countrylocation).value_or(QString::fromLatin1(site_start_text));
}

std::optional<QString> row_site_text(const QVariant& listed_siteid, const QVariant& siteid)
{
    // listed_siteid wins whenever it is not Null, even when its text is unreadable; siteid is read
    // only for a Null one.
    return listed_site_text(listed_siteid.isNull() ? siteid : listed_siteid);
}

int account_listing_site(db::Database& db, const QString& userid)
{
    const QVariant kept = db.scalar(QStringLiteral("SELECT countrylocation FROM setup WHERE Userid = ?"), {userid});
    // A countrylocation text that site_id cannot place leaves site number 0.
    return site_id(account_site_text(kept)).value_or(0);
}

qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site)
{
    const QVariant no_amount = core::Money().to_db();
    // Read once, so the site column and the currency written with it come from the same lookup.
    const int listed = account_listing_site(db, userid);
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO seller (UserName, site, pending, total_tax, total_purchase, "
                                                     "Quantity, Length, Bulk_list_siteid, currency) VALUES (?, ?, 1, ?, ?, 1, ?, ?, ?)"));
    insert.execute({userid, site, no_amount, no_amount, QString::fromLatin1(core::default_listing_duration), listed,
                     ebayapi::written_currency({}, listed)});
    return insert.last_insert_id().toLongLong();
}

}
