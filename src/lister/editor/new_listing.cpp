/*
 * Creates a new unsubmitted listing row for an account. The listing site comes from the account's
 * setup row, and site 0 is used when that value cannot be used.
 */
#include "lister/editor/new_listing.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "ebayapi/code_tables.h"
#include "platform/db/database.h"

namespace gavelry::lister {

int account_listing_site(db::Database& db, const QString& userid)
{
    const QVariant kept = db.scalar(QStringLiteral("SELECT countrylocation FROM setup WHERE Userid = ?"), {userid});
    bool number = false;
    // Text that is not a whole number, an empty field and a null all fail here. The site must also
    // fit an int and be accepted by trading_site, or 0 is returned; for example " 3 " reads as 3.
    const qint64 site = kept.toString().trimmed().toLongLong(&number);
    // An account without a site lists on eBay's US site, 0, as the Lister then shows.
    return number && site == qint64(int(site)) && ebayapi::trading_site(int(site)) ? int(site) : 0;
}

qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site)
{
    // One zero amount is used for both total_tax and total_purchase.
    const QVariant no_amount = core::Money().to_db();
    const int listed = account_listing_site(db, userid);
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO seller (UserName, site, pending, total_tax, total_purchase, "
                                                     "Quantity, Length, Bulk_list_siteid, currency) VALUES (?, ?, 1, ?, ?, 1, ?, ?, ?)"));
    // Bulk_list_siteid and currency both follow the site that account_listing_site returned,
    // including its fallback to 0.
    insert.execute({userid, site, no_amount, no_amount, QString::fromLatin1(core::default_listing_duration), listed,
                     ebayapi::written_currency({}, listed)});
    return insert.last_insert_id().toLongLong();
}

}
