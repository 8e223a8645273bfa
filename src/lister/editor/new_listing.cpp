#include "lister/editor/new_listing.h"

#include "core/listing_duration.h"
#include "core/money.h"
#include "platform/db/database.h"

namespace gavelry::lister {

qint64 insert_new_listing(db::Database& db, const QString& userid, const QString& site)
{
    const QVariant no_amount = core::Money().to_db();
    db::Statement insert = db.prepare(QStringLiteral("INSERT INTO seller (UserName, site, pending, total_tax, total_purchase, "
                                                     "Quantity, Length) VALUES (?, ?, 1, ?, ?, 1, ?)"));
    insert.execute({userid, site, no_amount, no_amount, QString::fromLatin1(core::default_listing_duration)});
    return insert.last_insert_id().toLongLong();
}

}
