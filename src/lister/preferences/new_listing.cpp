#include "lister/preferences/new_listing.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "ebayapi/code_tables.h"
#include "lister/preferences/code_tables.h"
#include "platform/db/database.h"

#include <cmath>

namespace gavelry::lister {

QString account_site_text(const QVariant& countrylocation)
{
    bool number = false;
    const double id = countrylocation.isNull() ? 0 : countrylocation.toString().trimmed().toDouble(&number);
    const bool whole = number && std::abs(id) < 1e9 && id == std::trunc(id);
    const auto text = whole ? site_text(qint64(id)) : std::nullopt;
    return text.value_or(QString::fromLatin1(site_start_text));
}

int account_listing_site(db::Database& db, const QString& userid)
{
    const QVariant kept = db.scalar(QStringLiteral("SELECT countrylocation FROM setup WHERE Userid = ?"), {userid});
    return site_id(account_site_text(kept)).value_or(0);
}

qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site)
{
    const QVariant no_amount = core::Money().to_db();
    const int listed = account_listing_site(db, userid);
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO seller (UserName, site, pending, total_tax, total_purchase, "
                                                     "Quantity, Length, Bulk_list_siteid, currency) VALUES (?, ?, 1, ?, ?, 1, ?, ?, ?)"));
    insert.execute({userid, site, no_amount, no_amount, QString::fromLatin1(core::default_listing_duration), listed,
                     ebayapi::written_currency({}, listed)});
    return insert.last_insert_id().toLongLong();
}

}
