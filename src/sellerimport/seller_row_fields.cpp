/*
 * Reads an item's listing row before an import writes to it, builds seller-table INSERT and UPDATE
 * statements from collected field values, and reads the hour offset from the Misc recordset.
 * find_listing_row gives the writers the rowid and the flags they check. FieldWrites keeps
 * field/value pairs in the order they were added and turns them into one statement per call, with
 * every value bound as a parameter.
 */
#include "sellerimport/seller_row_fields.h"

#include "core/app_context.h"
#include "platform/db/database.h"

#include <QStringList>

namespace gavelry::sellerimport {

std::optional<ListingRow> find_listing_row(db::Database& db, const QString& item, const QString& userid)
{
    // Among several matching rows the lowest rowid wins, so the same row is chosen on every call.
    // The three total_* columns are read only for whether they are null.
    const auto rows = db.rows(QStringLiteral("SELECT rowid, Contact, Reserve, Reserve_met, Comments, total_tax, "
                                             "total_charges, total_purchase FROM seller "
                                             "WHERE item = ? AND Duplicated = 0 AND username = ? "
                                             "AND (transactionid IS NULL OR transactionid = 0) "
                                             "ORDER BY rowid LIMIT 1"),
                              {item, userid});
    if (rows.empty())
        return std::nullopt;
    const db::Record& r = rows.front();
    ListingRow row;
    row.rowid = r[QStringLiteral("rowid")].toLongLong();
    row.contact = r[QStringLiteral("Contact")].toInt() != 0;
    row.reserve = core::Money::from_db(r[QStringLiteral("Reserve")]);
    row.reserve_met = r[QStringLiteral("Reserve_met")].toInt() != 0;
    row.comments = r[QStringLiteral("Comments")].toString();
    row.total_tax_null = r[QStringLiteral("total_tax")].isNull();
    row.total_charges_null = r[QStringLiteral("total_charges")].isNull();
    row.total_purchase_null = r[QStringLiteral("total_purchase")].isNull();
    return row;
}

qint64 FieldWrites::insert(db::Database& db) const
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    // Names are double-quoted and values bound by position in the order add was called, so a field
    // added twice appears twice.
    for (const auto& [field, value] : fields_) {
        names << QLatin1Char('"') + QLatin1String(field) + QLatin1Char('"');
        marks << QStringLiteral("?");
        values << value;
    }
    db.execute(QStringLiteral("INSERT INTO seller (") + names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                   marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
               values);
    // The new rowid comes from last_insert_rowid, so no other insert may run on this connection
    // between the INSERT and this read.
    return db.scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

void FieldWrites::update(db::Database& db, qint64 rowid) const
{
    QStringList sets;
    QVariantList values;
    for (const auto& [field, value] : fields_) {
        sets << QLatin1Char('"') + QLatin1String(field) + QStringLiteral("\" = ?");
        values << value;
    }
    // The rowid goes last because its placeholder in the WHERE clause follows all the SET
    // placeholders.
    values << rowid;
    db.execute(QStringLiteral("UPDATE seller SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE rowid = ?"),
               values);
}

qint64 misc_hour_offset(core::AppContext& ctx)
{
    db::Recordset& misc = ctx.rs_misc;
    if (misc.record_count() == 0)
        return 0;
    // A cursor before the first or past the last record is moved to the first one; otherwise the
    // current record is read.
    if (misc.bof() || misc.eof())
        misc.move_first();
    bool ok = false;
    const double hours = misc.field(QStringLiteral("Ebay_hour_difference")).toDouble(&ok);
    // The cast truncates toward zero: 5.7 hours gives 5 and -2.5 gives -2. A value that is not a
    // number gives 0.
    return ok ? qint64(hours) : 0;
}

}
