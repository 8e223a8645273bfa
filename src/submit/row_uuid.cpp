/*
 * Keeps in the seller table the UUID each row's send goes with, and the site and duration the
 * first unanswered listing send went with, so that a lost answer never lists twice. A send takes
 * its UUID from row_uuid first, then keeps what it goes with through keep_sent_listing. What
 * happens next depends on eBay's answer: forget_row_uuid once the answer is recorded,
 * refused_listing_send when eBay refused it, unsent_row_send when nothing reached eBay. Listings
 * use post_uuid and relists use relist_uuid, so the two never share a UUID. Most clean-up writes
 * here swallow db::DbError, because a stale value only makes the next send look on eBay first.
 */
#include "submit/row_uuid.h"

#include "platform/db/database.h"
#include "platform/db/db_error.h"
#include "platform/db/record.h"
#include "sellerimport/import_failure.h"
#include "submit/listed_uuid.h"

namespace gavelry::submit {

namespace {

// Every statement in this file builds its column name from here, so adding a RowSend value means
// choosing its column here.
QString column_of(RowSend send)
{
    return send == RowSend::relist ? QStringLiteral("relist_uuid") : QStringLiteral("post_uuid");
}

}

QString row_uuid(db::Database& db, qint64 rowid, RowSend send, bool* made_here)
{
    if (made_here)
        *made_here = false;
    const QString column = column_of(send);
    // An unknown rowid gives no rows and falls through to the default record: a new UUID is made,
    // and the UPDATE below matches no row.
    const auto rows = db.rows(QStringLiteral("SELECT %1 AS kept, Bulk_list, Bulk_data FROM seller WHERE rowid = ?").arg(column), {rowid});
    const db::Record none;
    const db::Record& row = rows.empty() ? none : rows.front();
    if (!row.is_empty()) {
        // A kept value of only spaces counts as none and is replaced.
        const QString kept = row.value(QStringLiteral("kept")).toString().trimmed();
        if (!kept.isEmpty())
            return kept;
    }
    const QString keep = QStringLiteral("UPDATE seller SET %1 = ? WHERE rowid = ?").arg(column);
    // A tagged row of an older book sent its stored request's UUID: the
    // book already holds it there, so a write refused now loses nothing.
    if (send == RowSend::listing && !row.is_empty() && row.value(QStringLiteral("Bulk_list")).toInt() != 0) {
        if (const auto stored = request_uuid(row.value(QStringLiteral("Bulk_data")).toString())) {
            try {
                db.execute(keep, {*stored, rowid});
            } catch (const db::DbError&) {
            }
            // No send of it is recorded: this one is the first.
            if (made_here)
                *made_here = true;
            return *stored;
        }
    }
    const QString made = new_listing_uuid();
    // No try here: a DbError leaves the row without a UUID and reaches the caller before anything
    // is sent.
    db.execute(keep, {made, rowid});
    if (made_here)
        *made_here = true;
    return made;
}

void forget_row_uuid(db::Database& db, qint64 rowid, RowSend send)
{
    db.execute(QStringLiteral("UPDATE seller SET %1 = NULL WHERE rowid = ?").arg(column_of(send)), {rowid});
}

ListingSend keep_sent_listing(db::Database& db, qint64 rowid, const SentListing& sent)
{
    SentListing kept = sent;
    // A duration of only spaces counts as none, so a send with no site and such a duration keeps
    // nothing and returns at the check below.
    if (kept.duration && kept.duration->trimmed().isEmpty())
        kept.duration.reset();
    try {
        const auto rows = db.rows(QStringLiteral("SELECT post_siteid, post_length FROM seller WHERE rowid = ?"), {rowid});
        if (!rows.empty()) {
            const QVariant site = rows.front().value_at(0);
            const QVariant length = rows.front().value_at(1);
            // Read first: a book that keeps one already is not written to.
            if (!site.isNull() || !length.isNull())
                return {{site.isNull() ? std::nullopt : std::optional<int>(site.toInt()),
                         length.isNull() ? std::nullopt : std::optional<QString>(length.toString())},
                        false};
        }
        if (!kept.site_id && !kept.duration)
            return {kept, true};
        db.execute(QStringLiteral("UPDATE seller SET post_siteid = ?, post_length = ? WHERE rowid = ?"),
                   {kept.site_id ? QVariant(*kept.site_id) : QVariant(), kept.duration ? QVariant(*kept.duration) : QVariant(),
                    rowid});
    } catch (const db::DbError&) {
        // A failed read or write leaves first false, so refused_listing_send later clears nothing
        // for this send.
        return {kept, false};
    }
    return {kept, true};
}

void refused_listing_send(db::Database& db, qint64 rowid, const ListingSend& send)
{
    if (!send.first)
        return;
    try {
        // The IS NOT NULL test makes this a no-op when the first send had nothing to keep.
        db.execute(QStringLiteral("UPDATE seller SET post_siteid = NULL, post_length = NULL WHERE rowid = ? AND "
                                  "(post_siteid IS NOT NULL OR post_length IS NOT NULL)"),
                   {rowid});
    } catch (const db::DbError&) {
        // Kept, it only speaks for a send that listed nothing: eBay's record, when read, wins.
    }
}

void unsent_row_send(db::Database& db, qint64 rowid, RowSend send, bool uuid_made, const ListingSend& listing)
{
    // A failed forget is swallowed so that the listing's kept values are still cleared below.
    try {
        if (uuid_made)
            forget_row_uuid(db, rowid, send);
    } catch (const db::DbError&) {
    }
    refused_listing_send(db, rowid, listing);
}

UuidSource uuid_source(const QString& uuid)
{
    const QString s = uuid.trimmed();
    // 32 hex digits as the text form QUuid reads: 8-4-4-4-12.
    const QUuid parsed = s.size() != 32 ? QUuid()
                                        : QUuid::fromString(QStringLiteral("%1-%2-%3-%4-%5")
                                                                .arg(s.mid(0, 8), s.mid(8, 4), s.mid(12, 4), s.mid(16, 4), s.mid(20, 12)));
    // Unreadable text gives a source that makes a fresh random UUID on each call.
    if (parsed.isNull())
        return &QUuid::createUuid;
    // The parsed value is captured by copy, so every call returns the same UUID.
    return [parsed] { return parsed; };
}

QString listed_before_text(const QString& item_id, RowSend send)
{
    const QString done = send == RowSend::relist ? QStringLiteral("relisted") : QStringLiteral("listed");
    return QStringLiteral("eBay had already %1 this auction as number %2; the answer to the earlier request was lost. ")
               .arg(done, item_id) +
           sellerimport::held_as_first_sent();
}

}
